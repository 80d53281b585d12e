#pragma once
// The internet fetch dialog: an address typed or picked from the list of
// addresses that opened before (PictList.Ini, one a line) is handed to the
// main window's opener. Modeless; the list is written back when it closes,
// never when it is empty.
#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

class TGetURL1 : public QDialog
{
    Q_OBJECT
public:
    // The list is AppFolder + "/PictList.Ini", taken when the dialog is
    // shown: the dialog is made before the application folder is known.
    explicit TGetURL1(QWidget *parent = nullptr);

    // Whether the address is in the list, compared without regard to case.
    bool knowsAddress(const QString &address) const;
    // Adds an address that opened, unless the list has it in any case.
    void addAddress(const QString &address);
    // Writes the list (not when empty, nor before the dialog was shown);
    // also done on closing.
    void saveList() const;
    QString typedAddress() const;

    QLineEdit *Text1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *OKBtn1 = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

signals:
    // The trimmed address to open; never empty.
    void openAddress(const QString &address);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openTyped();

    QString m_listPath;
};
