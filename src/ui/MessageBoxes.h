#pragma once
// Every message box of the program goes through here: notices with an
// information icon and OK, and the "Do You want ..." Yes/No questions. The
// caption defaults to the application title. Tests answer these boxes by
// finding the active modal widget.

#include <QString>

class QWidget;

namespace Msg {

// Information icon, OK button; caption defaults to the application title.
void info(QWidget *parent, const QString &text, const QString &caption = QString());
// Plain OK box without an icon (the validation messages of dialogs).
void plain(QWidget *parent, const QString &text, const QString &caption = QString());
// The "Error! " box of failed loads.
void error(QWidget *parent, const QString &text);
// The text of a box about a file that could not be read or written: the
// headline naming the file, why, and what the user can do about it, each in
// a paragraph of its own.
QString fileProblem(const QString &headline, const QString &reason, const QString &advice);

// What to do about a picture that could not be opened or saved.
extern const char *const kOpenAdvice;
extern const char *const kSaveAdvice;

// Yes/No question; true for Yes.
bool askYesNo(QWidget *parent, const QString &text, const QString &caption = QString());

} // namespace Msg
