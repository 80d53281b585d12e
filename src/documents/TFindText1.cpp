/*
 * Asks for a search text and hands it to the rest of the program through Globals().SearchText, not
 * through a return value. The constructor builds the widgets and their slots, and each show by the
 * program recolours the dialog and readies the field for typing.
 */
#include "TFindText1.h"

#include "core/Globals.h"
#include "ui/HelpRequests.h"
#include "ui/PushButton.h"
#include "ui/SchemeStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

TFindText1::TFindText1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFindText1"));
    setWindowTitle(QStringLiteral("Find Text"));
    setModal(true);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("GradientPanel1"));
    Label1 = new QLabel(QStringLiteral("Enter Text below to Find in Text File."), panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QLineEdit(panel);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setToolTip(QStringLiteral("Enter letters and/or numbers to match"));
    auto *inner = new QVBoxLayout(panel);
    inner->addWidget(Label1);
    inner->addWidget(Text1);

    OKBtn1 = pushButton(this, "OKBtn1", "OK", "Perform Search");
    CancelBtn = pushButton(this, "CancelBtn", "Cancel", "Close Search Window");
    HelpBtn = pushButton(this, "HelpBtn", "Help", "Help with Search");
    OKBtn1->setDefault(true);
    // Without auto-default, Cancel and Help do not take over Enter when they have the focus, so
    // Enter keeps meaning OK.
    CancelBtn->setAutoDefault(false);
    HelpBtn->setAutoDefault(false);
    connect(OKBtn1, &QPushButton::clicked, this, [this] {
        Globals().SearchText = Text1->text();
        accept();
    });
    // The clearing sits in this slot and not in reject(), so Escape, which goes straight to
    // reject(), leaves the search text alone.
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        Globals().SearchText.clear();
        reject();
    });
    connect(HelpBtn, &QPushButton::clicked, this,
            [] { requestHelp(QStringLiteral("searching_for_specific_text_in_files.htm")); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {OKBtn1, CancelBtn, HelpBtn})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    setMinimumWidth(380);
}

void TFindText1::showEvent(QShowEvent *event)
{
    // Spontaneous shows, such as a restore from minimized, come from the window system; skipping
    // them keeps the cursor and selection in the field.
    if (!event->spontaneous()) {
        applyScheme(this, {SchemeRow::Dialog, SchemeRow::Button, SchemeRow::HotKey});
        Text1->setFocus();
        Text1->selectAll();
    }
    QDialog::showEvent(event);
}
