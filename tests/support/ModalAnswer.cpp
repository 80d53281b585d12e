/*
 * Answers a modal dialog from timers, because the code that opens one is stuck in exec() until it
 * closes. A caller arms the answer first and then opens the dialog; a poll running in the dialog's
 * own event loop finds it, notes its title and text in a shared record and hands it to the
 * caller's function. A dialog that never comes, or is left open, fails the test.
 */
#include "ModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

void poll(std::shared_ptr<ModalAnswer> record, std::function<void(QWidget *)> handler,
          std::shared_ptr<QElapsedTimer> clock, int timeoutMs)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal) {
        if (clock->elapsed() > timeoutMs) {
            ADD_FAILURE() << "no modal dialog appeared";
            return;
        }
        // The copies in the lambda keep the record and the clock alive between polls, even if the
        // caller drops its pointer.
        QTimer::singleShot(20, [=] { poll(record, handler, clock, timeoutMs); });
        return;
    }
    record->seenTitle = modal->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        record->seenText = box->text();
    // Set before the handler runs, so it says that a dialog was found, not that the handler
    // succeeded.
    record->answered = true;
    handler(modal);
    // Whatever the handler did, never leave exec() waiting.
    QTimer::singleShot(200, [p = QPointer<QWidget>(modal)] {
        // The pointer is null if the dialog was deleted meanwhile, and a dialog with another modal
        // one on top is left alone.
        if (p && p->isVisible() && QApplication::activeModalWidget() == p) {
            ADD_FAILURE() << "modal dialog left open: " << p->windowTitle().toStdString();
            if (auto *d = qobject_cast<QDialog *>(p.data()))
                d->reject();
        }
    });
}

} // namespace

std::shared_ptr<ModalAnswer> answerNextModal(std::function<void(QWidget *)> handler, int timeoutMs)
{
    auto record = std::make_shared<ModalAnswer>();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QTimer::singleShot(0, [=] { poll(record, handler, clock, timeoutMs); });
    return record;
}

std::shared_ptr<ModalAnswer> pressInNextMessageBox(const QString &buttonText)
{
    return answerNextModal([buttonText](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box) {
            ADD_FAILURE() << "expected a message box";
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
            return;
        }
        for (QAbstractButton *b : box->buttons()) {
            // "&Yes" and "Yes" match: the shortcut marks are removed from copies of both texts.
            if (b->text().remove(QLatin1Char('&')) == QString(buttonText).remove(QLatin1Char('&'))) {
                b->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << buttonText.toStdString();
        box->reject();
    });
}
