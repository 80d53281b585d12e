#pragma once
// The backup and restore dialog of the album store. A backup is a pair of
// byte-for-byte copies: the chosen file (".Poz") of Organizer.Ini and its
// companion (".Poz" replaced by "D.Pog") of OrganizerD.Ini, by default in
// the folder "BackUpOrganizer" of the application folder. A restore puts
// both back as one pair, by the same steps as a save of the album editor.

#include <QDialog>

class QRadioButton;
class QPushButton;

class TBkUpRest1 : public QDialog
{
    Q_OBJECT
public:
    explicit TBkUpRest1(const QString &appFolder, QWidget *parent = nullptr);

    QRadioButton *RDOPTION1 = nullptr; // backup
    QRadioButton *RDOPTION2 = nullptr; // restore
    QPushButton *OKBtn1 = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;

    void setRestore(bool restore);
    // "<application folder>/BackUpOrganizer", made when missing.
    QString backupFolder() const;
    // Copies the store to `chosen` and its companion; asks before replacing
    // an earlier backup. Whether the pair was written.
    bool Backup(const QString &chosen);
    // Puts the pair of `chosen` in place of the store. A missing companion
    // restores the lists without entries. Whether the store was replaced.
    bool Restore(const QString &chosen);
    void OKBtn1Click();

signals:
    // The store was replaced: whatever shows it reads it again.
    void restored();

protected:
    void showEvent(QShowEvent *) override;

private:
    QString chooseFile(bool save);
    QString m_appFolder;
};
