/*
 * Shows the dialog that prints either a report of the albums and play lists or the pictures of one
 * album. The store is read when the dialog is built and again whenever it is shown, and that copy
 * fills the album box and goes into the print job. OK opens a preview, which calls PrintTo
 * whenever it needs the pages; PrintTo turns the current choices into a job and hands it to
 * runAlbumPrint.
 */
#include "TORPrint1.h"

#include "AlbumPrintRun.h"
#include "ui/HelpRequests.h"
#include "ui/SchemeStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TORPrint1::TORPrint1(const QString &appFolder, QWidget *parent) : QDialog(parent), m_appFolder(appFolder)
{
    setObjectName(QStringLiteral("TORPrint1"));
    setWindowTitle(QStringLiteral("Print Photo Albums and Play Lists"));

    Label1 = new QLabel(QStringLiteral("Print Photo Album and Play Lists or Print Pictures in a Photo Album"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    RDOPTION1 = new QRadioButton(QStringLiteral("Print Photo Album and Play List Report"), this);
    RDOPTION1->setObjectName(QStringLiteral("RDOPTION1"));
    RDOPTION2 = new QRadioButton(QStringLiteral("Print Pictures in a Photo Album"), this);
    RDOPTION2->setObjectName(QStringLiteral("RDOPTION2"));
    // Radio buttons with the same parent exclude each other, so checking this one is enough to set
    // the pair.
    RDOPTION2->setChecked(true);
    CMBALBUMS = new QComboBox(this);
    CMBALBUMS->setObjectName(QStringLiteral("CMBALBUMS"));
    CMBALBUMS->setToolTip(QStringLiteral("Select Photo Album to Print"));
    auto *albumLabel = new QLabel(QStringLiteral("Select Photo Album to Print:"), this);
    albumLabel->setBuddy(CMBALBUMS);

    OKBtn1 = new QPushButton(QStringLiteral("OK"), this);
    OKBtn1->setObjectName(QStringLiteral("OKBtn1"));
    OKBtn1->setToolTip(QStringLiteral("Print Photo Album or Play Lists"));
    OKBtn1->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = new QPushButton(QStringLiteral("Help"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn1);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto *all = new QVBoxLayout(this);
    all->addWidget(Label1);
    all->addWidget(RDOPTION1);
    all->addWidget(RDOPTION2);
    all->addWidget(albumLabel);
    all->addWidget(CMBALBUMS);
    all->addStretch(1);
    all->addLayout(buttons);

    // Connected after the button was checked, so that first toggle is not seen; the box is enabled
    // from the start, which already agrees with it.
    connect(RDOPTION2, &QRadioButton::toggled, CMBALBUMS, &QWidget::setEnabled);
    connect(OKBtn1, &QPushButton::clicked, this, &TORPrint1::OKBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this,
            [] { requestHelp(QStringLiteral("Printing Photo Albums and Play Lists.htm")); });
    // Must come after the controls are made, since it fills CMBALBUMS.
    readStore();
}

void TORPrint1::readStore()
{
    m_store = albumstore::read(m_appFolder);
    CMBALBUMS->clear();
    // Play lists stay in m_store for the report but are not offered in the box.
    for (const TAlbumList &list : m_store.lists)
        if (albumCategoryOfKind(list.rec.Kind) == 0)
            CMBALBUMS->addItem(list.rec.Name);
    // The choice returns to the first album on every read. With no albums it is -1, which
    // OKBtn1Click tests.
    CMBALBUMS->setCurrentIndex(CMBALBUMS->count() > 0 ? 0 : -1);
}

void TORPrint1::showEvent(QShowEvent *event)
{
    resize(344, 290);
    applyScheme(this, {SchemeRow::Dialog, SchemeRow::List, SchemeRow::Button, SchemeRow::HotKey});
    readStore();
    QDialog::showEvent(event);
}

albumprint::Job TORPrint1::ChosenJob() const
{
    albumprint::Job job;
    job.store = m_store;
    // The album is passed by name. For the report, the job keeps its default kind and names no
    // album.
    if (RDOPTION2->isChecked()) {
        job.kind = albumprint::Job::Kind::PictureSheet;
        job.album = CMBALBUMS->currentText();
    }
    return job;
}

bool TORPrint1::PrintTo(QPrinter *printer)
{
    return runAlbumPrint(this, printer, ChosenJob());
}

void TORPrint1::OKBtn1Click()
{
    // Without an album there are no pictures to print, so nothing opens; the report needs no
    // choice.
    if (RDOPTION2->isChecked() && CMBALBUMS->currentIndex() < 0)
        return;
    // Pictures print at 300 dots an inch unless the printer chosen later says
    // otherwise: fine for photo paper, and the preview stays quick.
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(300);
    printer.setDocName(windowTitle());
    // The preview uses the printer by pointer, so the printer is declared first and outlives it.
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, &TORPrint1::PrintTo);
    preview.exec();
}
