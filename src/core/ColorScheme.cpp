#include "ColorScheme.h"

#include "TextLines.h"

#include <QGuiApplication>
#include <QPalette>

const std::array<int TColorScheme::*, TColorScheme::Count> TColorScheme::Order = {
    &TColorScheme::MainColorStart,   &TColorScheme::MainColorEnd,
    &TColorScheme::MainTextColor,    &TColorScheme::ToolbarColorStart,
    &TColorScheme::ToolbarTextColor, &TColorScheme::ToolbarColorEnd,
    &TColorScheme::ListColor,        &TColorScheme::ListTextColor,
    &TColorScheme::EntryColor,       &TColorScheme::EntryTextColor,
    &TColorScheme::DisplayColor,     &TColorScheme::DisplayTextColor,
    &TColorScheme::ThumbColor,       &TColorScheme::ThumbTextColor,
    &TColorScheme::ThumbSelectColor, &TColorScheme::ThumbSelectTextColor,
    &TColorScheme::DialogColorStart, &TColorScheme::DialogColorEnd,
    &TColorScheme::DialogTextColor,  &TColorScheme::TipsColorStart,
    &TColorScheme::TipsColorEnd,     &TColorScheme::TipsTextColor,
    &TColorScheme::PictureColor,     &TColorScheme::PictureColorEnd,
    &TColorScheme::ButtonColorStart, &TColorScheme::ButtonColorEnd,
    &TColorScheme::ButtonTextColor,  &TColorScheme::HotKeyColorStart,
    &TColorScheme::HotKeyColorEnd,   &TColorScheme::HotKeyTextColor,
};

namespace {

// Win32 system-colour indexes (low byte of the stored code) to palette roles.
QColor systemColor(int index)
{
    // Only a GUI application has a palette; a plain QCoreApplication (tools,
    // model tests) takes the default one.
    const QPalette pal = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                             ? QGuiApplication::palette()
                             : QPalette();
    switch (index) {
    case 0:  // scroll bar
    case 15: // button face
        return pal.color(QPalette::Button);
    case 1: // desktop
    case 3: // inactive caption
    case 2: // active caption
        return pal.color(QPalette::Highlight).darker(120);
    case 4: // menu
        return pal.color(QPalette::Window);
    case 5: // window background
        return pal.color(QPalette::Base);
    case 6: // window frame
        return pal.color(QPalette::Dark);
    case 7: // menu text
    case 8: // window text
        return pal.color(QPalette::Text);
    case 9:  // caption text
    case 14: // highlight text
        return pal.color(QPalette::HighlightedText);
    case 13: // highlight
        return pal.color(QPalette::Highlight);
    case 16: // button shadow
        return pal.color(QPalette::Mid);
    case 17: // grey text
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return pal.color(QPalette::ButtonText);
    case 20: // button highlight
        return pal.color(QPalette::Light);
    case 21: // 3D dark shadow: the palette's shadow is pure black, far darker
             // than the system colour it stands for, and would hide toolbar text
        return pal.color(QPalette::Dark);
    case 22: // 3D light
        return pal.color(QPalette::Midlight);
    case 23: // info text
        return pal.color(QPalette::ToolTipText);
    case 24: // info background
        return pal.color(QPalette::ToolTipBase);
    default:
        return pal.color(QPalette::Window);
    }
}

} // namespace

QColor toQColor(int stored)
{
    if (stored < 0)
        return systemColor(stored & 0xFF);
    return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
}

int fromQColor(const QColor &c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

bool LoadColors(const QString &path, TColorScheme &scheme)
{
    QStringList lines;
    if (!readTextLines(path, lines))
        return false;
    for (int i = 0; i < TColorScheme::Count; ++i) {
        if (i >= lines.size())
            return false;
        bool ok = false;
        const int value = lines[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
        scheme.at(i) = value;
    }
    return true;
}

bool SaveColors(const QString &path, const TColorScheme &scheme)
{
    QStringList lines;
    for (int i = 0; i < TColorScheme::Count; ++i)
        lines << QString::number(scheme.at(i));
    return writeTextLines(path, lines);
}
