#pragma once
// Answers the next modal dialog from a timer, so a test can drive code that
// calls exec(). The handler gets the dialog; if no modal dialog shows up in
// time, or the handler leaves it open, the dialog is rejected and the failure
// recorded, so exec() never blocks for ever.

#include <QString>
#include <functional>
#include <memory>

class QWidget;

struct ModalAnswer
{
    QString seenTitle;
    QString seenText; // the text of a QMessageBox
    bool answered = false;
};

// Arms a handler for the next modal widget. The returned record is filled
// when it was found.
std::shared_ptr<ModalAnswer> answerNextModal(std::function<void(QWidget *)> handler, int timeoutMs = 5000);

// Shortcut for message boxes: presses the button with that text ("OK", "&Yes").
std::shared_ptr<ModalAnswer> pressInNextMessageBox(const QString &buttonText);
