#pragma once
// The open and save dialogs of show files, in the "SlideShow" folder of the
// application folder. Empty when cancelled.

#include <QString>

class QWidget;

QString askOpenShowFile(QWidget *parent);
// The dialog asks before it replaces an existing file.
QString askSaveShowFile(QWidget *parent);
