#include "MessageBoxes.h"

#include "core/Globals.h"

#include <QMessageBox>
#include <QPointer>

namespace Msg {

namespace {

QString captionOr(const QString &caption)
{
    return caption.isNull() ? Globals().AppTitle : caption;
}

int run(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def)
{
    // On the heap: the window a box belongs to can be destroyed while the box
    // waits (the program told to end, a window closing itself), and takes its
    // children with it. The guard sees that; the answer is then No / nothing.
    QPointer<QMessageBox> box = new QMessageBox(icon, captionOr(caption), text, buttons, parent);
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->setDefaultButton(def);
    box->setObjectName(QStringLiteral("MessageBox"));
    const int answer = box->exec();
    if (!box)
        return QMessageBox::No;
    delete box.data();
    return answer;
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

bool askYesNo(QWidget *parent, const QString &text, const QString &caption)
{
    return run(parent, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::Yes) == QMessageBox::Yes;
}

} // namespace Msg
