/*
 * Shows one colour as a label's background, lets a left click change it through the colour dialog
 * and reports the choice with colorChosen.
 */
#include "ShowColorBox.h"

#include "core/ColorScheme.h"
#include "ui/SchemeStyle.h"

#include <QColorDialog>
#include <QMouseEvent>

ShowColorBox::ShowColorBox(const QString &name, const QString &hint, QWidget *parent) : QLabel(parent)
{
    setObjectName(name);
    setToolTip(hint);
    setAlignment(Qt::AlignCenter);
    setMinimumSize(40, 22);
    setCursor(Qt::PointingHandCursor);
}

void ShowColorBox::setColor(int stored)
{
    m_color = stored;
    // The number on the box stays readable on dark and light colours.
    const QColor c = toQColor(stored);
    // Dark blue (0, 0, 128) has a lightness of about 64 and gets white text.
    const QString text = c.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black");
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid black; }")
                      .arg(cssColor(stored), text));
}

void ShowColorBox::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing the button outside the box drops the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    QColorDialog dialog(toQColor(m_color), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The colour is stored before the signal, so a slot calling color() gets the new one;
    // setColor() itself emits nothing.
    setColor(fromQColor(dialog.selectedColor()));
    emit colorChosen(m_color);
}
