/*
 * Shows modal message boxes: the public functions differ in icon, caption and buttons and all go
 * through run(), which blocks until the user answers and returns the button pressed.
 */
#include "MessageBoxes.h"

#include "Globals.h"

#include <QMessageBox>

namespace Msg {

namespace {

// A null caption means the application title; an empty but non-null one is passed on as given.
QString captionOr(const QString &caption)
{
    return caption.isNull() ? Globals().AppTitle : caption;
}

int run(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def)
{
    QMessageBox box(icon, captionOr(caption), text, buttons, parent);
    box.setDefaultButton(def);
    box.setObjectName(QStringLiteral("MessageBox"));
    return box.exec();
}

} // namespace

void info(QWidget *parent, const QString &text, const QString &caption)
{
    run(parent, QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void plain(QWidget *parent, const QString &text, const QString &caption)
{
    run(parent, QMessageBox::NoIcon, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void error(QWidget *parent, const QString &text)
{
    run(parent, QMessageBox::Critical, QStringLiteral("Error! "), text, QMessageBox::Ok, QMessageBox::Ok);
}

// Enter answers Yes, the default button. Closing the box or pressing Escape counts as No, since
// only Yes gives true.
bool askYesNo(QWidget *parent, const QString &text, const QString &caption)
{
    return run(parent, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::Yes) == QMessageBox::Yes;
}

} // namespace Msg
