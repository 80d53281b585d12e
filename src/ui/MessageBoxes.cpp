#include "MessageBoxes.h"

#include "core/Globals.h"

#include <QMessageBox>
#include <QPointer>
#include <QStringList>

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

QString fileProblem(const QString &headline, const QString &reason, const QString &advice)
{
    QStringList parts{headline};
    for (const QString &part : {reason, advice})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral("\n\n"));
}

const char *const kOpenAdvice =
    "Check that the file is complete and is a picture Lumora reads (Help lists the "
    "formats). If another program shows it, save it from there as PNG or JPEG and "
    "open that copy.";
const char *const kSaveAdvice = "Check that the folder exists, that you may write "
                                "to it and that the disk has room, or choose another folder, name or format.";

bool askYesNo(QWidget *parent, const QString &text, const QString &caption)
{
    return run(parent, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::Yes) == QMessageBox::Yes;
}

} // namespace Msg
