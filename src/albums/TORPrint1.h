#pragma once
// The album printing dialog: the report of every album and play list, or
// the picture sheet of one photo album. OK shows the job in a print preview,
// whose print command sends it to the printer or the PDF file chosen in the
// print dialog; each job is painted on a worker (AlbumPrintRun.h). The
// albums come from the store in `appFolder`, read each time the dialog is
// shown, so it always prints what the Play Lists page shows.

#include "AlbumPrintPages.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;

class TORPrint1 : public QDialog
{
    Q_OBJECT
public:
    explicit TORPrint1(const QString &appFolder, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QRadioButton *RDOPTION1 = nullptr;
    QRadioButton *RDOPTION2 = nullptr;
    QComboBox *CMBALBUMS = nullptr;
    QPushButton *OKBtn1 = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

    // The job the dialog's choice names (the store as last read).
    albumprint::Job ChosenJob() const;
    // Paints the chosen job on `printer` with progress and Cancel; false
    // when cancelled. The preview and the print both come through here.
    bool PrintTo(QPrinter *printer);
    // OK: the preview of the chosen job; the dialog stays open.
    void OKBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void readStore();

    QString m_appFolder;
    TAlbumStore m_store;
};
