#pragma once
// Answers the message box that ends a piece of work which first asks a
// question and then shows a progress dialog: the first message box that is
// not a "Do You want" question gets OK; the question and the progress dialog
// are left to their own handlers. Gives up (and fails) after timeoutMs.

#include "ModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace report_box_detail {

inline void poll(std::shared_ptr<ModalAnswer> record, std::shared_ptr<QElapsedTimer> clock, int timeoutMs)
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || box->text().startsWith(QLatin1String("Do You want"))) {
        if (clock->elapsed() > timeoutMs) {
            ADD_FAILURE() << "no report box appeared";
            return;
        }
        QTimer::singleShot(20, [=] { poll(record, clock, timeoutMs); });
        return;
    }
    record->seenTitle = box->windowTitle();
    record->seenText = box->text();
    record->answered = true;
    box->button(QMessageBox::Ok)->click();
}

} // namespace report_box_detail

inline std::shared_ptr<ModalAnswer> pressOkInReportBox(int timeoutMs = 20000)
{
    auto record = std::make_shared<ModalAnswer>();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QTimer::singleShot(0, [=] { report_box_detail::poll(record, clock, timeoutMs); });
    return record;
}
