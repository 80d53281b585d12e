/*
 * Keeps a colour as a stored integer and converts it only at the edges: to a style sheet for
 * display, and to and from QColor around the dialog.
 */
#include "ColorBox.h"

#include "SchemeStyle.h"

#include <QColorDialog>

ColorBox::ColorBox(const QString &name, QWidget *parent) : QLabel(parent)
{
    setObjectName(name);
    setFixedSize(48, 20);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setToolTip(tr("Double-click to choose a colour"));
}

void ColorBox::setColor(int stored)
{
    m_color = stored;
    // An explicit sheet on the box itself wins over the dialog's scheme.
    setStyleSheet(
        QStringLiteral("QLabel { background: %1; border: 1px solid black; }").arg(cssColor(stored)));
}

void ColorBox::mouseDoubleClickEvent(QMouseEvent *)
{
    QColorDialog dlg(toQColor(m_color), this);
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    dlg.setObjectName(QStringLiteral("ColorDialog1"));
    // Cancelling leaves both the stored value and the swatch as they were.
    if (dlg.exec() == QDialog::Accepted)
        setColor(fromQColor(dlg.selectedColor()));
}
