#pragma once
// The password prompt of the encrypt and decrypt commands. OK (or Enter in
// the field) keeps the typed text as EncryptPassword, 8-bit (UTF-8) text;
// Cancel, Escape or closing the window leave it empty and reject. The
// password is never shown (the field echoes dots) and lives only here: the
// field is emptied as soon as the text is taken, and the command wipes
// EncryptPassword when done with it (the destructor wipes it too).

#include <QByteArray>
#include <QDialog>

class QLineEdit;
class QPushButton;

class TPassPrmpt1 : public QDialog
{
    Q_OBJECT
public:
    explicit TPassPrmpt1(QWidget *parent = nullptr);
    ~TPassPrmpt1() override;

    QByteArray EncryptPassword;
    // Wipes EncryptPassword.
    void forgetPassword();

public slots:
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *) override;

private:
    QLineEdit *EditPass1 = nullptr;
    QPushButton *OKBtn1 = nullptr;
    QPushButton *CancelBtn = nullptr;
};
