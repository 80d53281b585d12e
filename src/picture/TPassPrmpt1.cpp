/*
 * Asks for a password and keeps it as UTF-8 bytes in EncryptPassword, filled by accept() alone.
 * The bytes last until the next showing, a cancel or the destructor, so they have to be used
 * before then. The input field is emptied on showing and on both ways out.
 */
#include "TPassPrmpt1.h"

#include "core/Globals.h"
#include "imaging/Scramble.h"
#include "ui/SchemeStyle.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TPassPrmpt1::TPassPrmpt1(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TPassPrmpt1"));
    setWindowTitle(QStringLiteral("Enter Password"));
    setModal(true);

    EditPass1 = new QLineEdit(this);
    EditPass1->setObjectName(QStringLiteral("EditPass1"));
    EditPass1->setToolTip(
        QStringLiteral("Enter Password for Encryption or Blank for No Password needed to Decrypt"));
    EditPass1->setEchoMode(QLineEdit::Password);
    EditPass1->setMinimumWidth(240);

    OKBtn1 = new QPushButton(QStringLiteral("OK"), this);
    OKBtn1->setObjectName(QStringLiteral("OKBtn1"));
    OKBtn1->setToolTip(QStringLiteral("Accept Password"));
    // Enter in the field presses the default button.
    OKBtn1->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    connect(OKBtn1, &QPushButton::clicked, this, &TPassPrmpt1::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &TPassPrmpt1::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn1);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(EditPass1);
    layout->addLayout(buttons);
    // A fixed border: the dialog takes its contents' size and keeps it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// After an OK the password is still held, so it is wiped here at the latest.
TPassPrmpt1::~TPassPrmpt1()
{
    forgetPassword();
}

void TPassPrmpt1::forgetPassword()
{
    lumora::imaging::wipeSecret(EncryptPassword);
}

void TPassPrmpt1::showEvent(QShowEvent *e)
{
    applyScheme(this, {SchemeRow::Dialog, SchemeRow::Button, SchemeRow::HotKey});
    // Changes just the weight and keeps each button's own font otherwise; read on each showing, so
    // a changed BoldText setting takes effect next time.
    for (QPushButton *b : {OKBtn1, CancelBtn}) {
        QFont f = b->font();
        f.setBold(Globals().BoldText);
        b->setFont(f);
    }
    // A dialog shown again starts with neither the old password nor its text.
    forgetPassword();
    EditPass1->setText(QString());
    EditPass1->setFocus();
    QDialog::showEvent(e);
}

// An empty field is accepted too and gives an empty EncryptPassword, so only the result of exec()
// tells a blank password from a cancel.
void TPassPrmpt1::accept()
{
    forgetPassword();
    QString typed = EditPass1->text();
    EncryptPassword = typed.toUtf8();
    // setText drops the field's undo history too, so the text is gone from it.
    EditPass1->setText(QString());
    // Comes after the field has let go of its text. QString shares its buffer, and filling one
    // that is still shared would copy it first and blank only the copy.
    typed.fill(QChar(0));
    QDialog::accept();
}

// Cancel, Escape and the close button all end here, leaving no password behind.
void TPassPrmpt1::reject()
{
    forgetPassword();
    EditPass1->setText(QString());
    QDialog::reject();
}
