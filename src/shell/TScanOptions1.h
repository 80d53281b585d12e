#pragma once
// The scanner's options before an acquisition: resolution, colour mode,
// paper source and how many pages to take from a document feeder. SANE has
// no dialog of its own, so this one shows what the source offers. The
// choices are kept in Globals().FileCommands for the next acquisition.

#include "platform/Scanner.h"

#include <QDialog>

class QComboBox;
class QSpinBox;

class TScanOptions1 : public QDialog
{
    Q_OBJECT
public:
    // offered: what the source lets the user choose, with its present values.
    TScanOptions1(const QString &sourceName, const Scanner::SourceOptions &offered,
                  QWidget *parent = nullptr);

    QComboBox *ResolutionBox = nullptr;
    QComboBox *ModeBox = nullptr;
    QComboBox *SourceBox = nullptr;
    QSpinBox *PagesEdit = nullptr;

    // What was chosen (also written to the shared state on OK).
    Scanner::ScanSettings Settings() const;

protected:
    void accept() override;
};
