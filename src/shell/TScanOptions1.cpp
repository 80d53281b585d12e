/*
 * Asks how a scan is to be made, offering what the source supports and starting from the choices
 * kept from the last accepted dialog. The constructor fills the boxes from the offered lists and
 * Globals().FileCommands, and Settings() reads them back at any time while the dialog exists.
 * accept() passes that same reading to the shared state, so Cancel leaves the kept choices alone.
 */
#include "TScanOptions1.h"

#include "core/Globals.h"
#include "ui/SchemeStyle.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A box of choices with `wanted` selected when offered, else `current`.
QComboBox *choiceBox(QWidget *parent, const char *name, const QStringList &choices, const QString &wanted,
                     const QString &current)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(choices);
    // A kept choice the source no longer offers gives way to the source's present value: with 75,
    // 150 and 600 offered, 300 kept and 150 current, row 1 is selected. If neither is in the list,
    // indexOf gives -1 and the max below picks the first row.
    const int at = int(choices.indexOf(choices.contains(wanted) ? wanted : current));
    box->setCurrentIndex(std::max(0, at));
    // With one choice or none there is nothing to pick, so the box only shows the value.
    box->setEnabled(choices.size() > 1);
    return box;
}

} // namespace

TScanOptions1::TScanOptions1(const QString &sourceName, const Scanner::SourceOptions &offered,
                             QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TScanOptions1"));
    setWindowTitle(QStringLiteral("Scanner Options - ") + sourceName);
    const TGlobals::FileCommandChoices &kept = Globals().FileCommands;

    QStringList dpi;
    // Resolutions are matched as text, so the kept and current numbers are turned into strings the
    // same way below, and Settings() converts the chosen text back.
    for (int r : offered.resolutions)
        dpi << QString::number(r);
    ResolutionBox = choiceBox(this, "ResolutionBox", dpi, QString::number(kept.ScanResolution),
                              QString::number(offered.resolution));
    ModeBox = choiceBox(this, "ModeBox", offered.modes, kept.ScanMode, offered.mode);
    SourceBox = choiceBox(this, "SourceBox", offered.sources, kept.ScanSource, offered.source);
    PagesEdit = new QSpinBox(this);
    PagesEdit->setObjectName(QStringLiteral("PagesEdit"));
    // The special text replaces the minimum of the range, so 0 reads as "All" and must stay the
    // lowest value.
    PagesEdit->setRange(0, 999);
    PagesEdit->setSpecialValueText(QStringLiteral("All"));
    PagesEdit->setValue(kept.ScanPages);
    const auto feederChosen = [this] { PagesEdit->setEnabled(Scanner::isFeeder(SourceBox->currentText())); };
    connect(SourceBox, &QComboBox::currentTextChanged, this, feederChosen);
    // SourceBox got its selection before the connection was made, so no signal arrives for the
    // first source; this call sets the starting state of PagesEdit.
    feederChosen();

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Resolution (dots per inch)"), ResolutionBox);
    form->addRow(QStringLiteral("Mode"), ModeBox);
    form->addRow(QStringLiteral("Paper Source"), SourceBox);
    form->addRow(QStringLiteral("Pages from the Feeder"), PagesEdit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Scan"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    applyScheme(this, {SchemeRow::Dialog, SchemeRow::Button, SchemeRow::HotKey});
}

Scanner::ScanSettings TScanOptions1::Settings() const
{
    Scanner::ScanSettings s;
    // An empty box, from a source that lists no resolutions, gives 0 here.
    s.resolution = ResolutionBox->currentText().toInt();
    s.mode = ModeBox->currentText();
    s.source = SourceBox->currentText();
    s.pageLimit = PagesEdit->value();
    return s;
}

void TScanOptions1::accept()
{
    const Scanner::ScanSettings s = Settings();
    TGlobals::FileCommandChoices &kept = Globals().FileCommands;
    kept.ScanResolution = s.resolution;
    kept.ScanMode = s.mode;
    kept.ScanSource = s.source;
    kept.ScanPages = s.pageLimit;
    // Comes last, because it closes the dialog and lets the caller go on, by which time the kept
    // choices must be in place.
    QDialog::accept();
}
