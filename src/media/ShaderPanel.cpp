/*
 * Paints two stacked vertical gradients with wrapped text over them, and picks their colours from
 * the global colour scheme. The setters store a value and call update(), so drawing happens later,
 * in paintEvent, from the stored members alone. The constructor reads the scheme for its first
 * colours.
 */
#include "ShaderPanel.h"

#include "core/Globals.h"

#include <QPainter>

namespace {

constexpr int bands = 64;

QColor blend(const QColor &a, const QColor &b, int step, int steps)
{
    // Dividing by steps - 1 makes the last band exactly b: from 0 to 255 over 64 bands, step 32
    // gives 129 and step 63 gives 255.
    const auto mix = [&](int x, int y) { return x + (y - x) * step / std::max(1, steps - 1); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

} // namespace

ShaderPanel::ShaderPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frame1"));
    // paintEvent covers the whole widget, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setColors(colorCycleStep(1));
}

void ShaderPanel::setColors(const Colors &colors)
{
    m_colors = colors;
    update();
}

void ShaderPanel::setText(const QString &text)
{
    m_text = text;
    update();
}

void ShaderPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Rounded up so that an odd height leaves no bare row: for 101 each half is 51.
    const int half = (height() + 1) / 2;
    for (int i = 0; i < bands; ++i) {
        // Each band starts where the one before ended, whatever the height: with half 100, band 0
        // covers 0 to 1 and band 1 covers 1 to 3.
        const int top = half * i / bands;
        const int bottom = half * (i + 1) / bands;
        painter.fillRect(0, top, width(), bottom - top, blend(m_colors.from, m_colors.to, i, bands));
        painter.fillRect(0, half + top, width(), bottom - top,
                         blend(m_colors.mirrorFrom, m_colors.mirrorTo, i, bands));
    }
    painter.setPen(m_colors.text);
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, m_text);
}

ShaderPanel::Colors colorCycleStep(int step)
{
    const TColorScheme &c = Globals().Colors;
    struct Triple
    {
        int from, to, text;
    };
    const Triple cycle[colorCycleSteps] = {
        {c.DialogColorStart, c.DialogColorEnd, c.DialogTextColor},
        {c.MainColorStart, c.MainColorEnd, c.MainTextColor},
        {c.ToolbarColorStart, c.ToolbarColorEnd, c.ToolbarTextColor},
        {c.TipsColorStart, c.TipsColorEnd, c.TipsTextColor},
        {c.ButtonColorStart, c.ButtonColorEnd, c.ButtonTextColor},
        {c.PictureColor, c.PictureColorEnd, c.HotKeyTextColor},
        {c.HotKeyColorStart, c.HotKeyColorEnd, c.HotKeyTextColor},
        {c.DialogColorStart, c.DialogColorEnd, c.DialogTextColor},
        {c.ThumbSelectColor, c.ToolbarColorEnd, c.ThumbSelectTextColor},
    };
    const Triple &t = cycle[std::clamp(step, 0, colorCycleSteps - 1)];
    const QColor from = toQColor(t.from);
    const QColor to = toQColor(t.to);
    return {from, to, to, from, toQColor(t.text)};
}
