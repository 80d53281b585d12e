#pragma once
// The quick slide show dialog: before a music play list plays, the user may
// choose a photo album whose pictures the player shows over the music, the
// time each picture stays and the transition between them. The dialog only
// records the choice (QuickShowOn, QuickShowInterval, QuickShowAlbum and the
// transition in Globals()); the player shows the pictures.

#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;

class TQuikShow1 : public QDialog
{
    Q_OBJECT
public:
    explicit TQuikShow1(QWidget *parent = nullptr);

    // The photo albums offered, in the order of the Play Lists page.
    void setAlbums(const QStringList &albums);

    QListWidget *ListBox1 = nullptr;
    QComboBox *CMBALBUM = nullptr;
    QComboBox *CMBSSTIME = nullptr;
    QPushButton *OKBtn1 = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

    void OKBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList m_albums;
};
