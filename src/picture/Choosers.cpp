/*
 * Runs Qt's colour and font dialogs modally, each returning the choice or an empty optional, and
 * paints the icon that shows a chosen colour.
 */
#include "Choosers.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QPixmap>

std::optional<QColor> askColor(QWidget *parent, const QColor &start)
{
    QColorDialog dlg(start, parent);
    dlg.setObjectName(QStringLiteral("ColorDialog1"));
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    // exec() blocks until the dialog closes. The empty result keeps a cancel distinct from
    // accepting the starting colour unchanged.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.selectedColor();
}

std::optional<QFont> askFont(QWidget *parent, const QFont &start)
{
    QFontDialog dlg(start, parent);
    dlg.setObjectName(QStringLiteral("FontDialog1"));
    dlg.setOption(QFontDialog::DontUseNativeDialog);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.selectedFont();
}

QIcon colorSwatch(const QColor &c)
{
    QPixmap p(16, 16);
    p.fill(c);
    return QIcon(p);
}
