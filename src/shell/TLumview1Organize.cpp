// The "Organize" page of the main window: a whole-drive pass that lists every
// file of one kind (written to OrgnFile.Txt as it goes), the saved list loaded
// back when the page is first shown, and the hand-offs from the list.
#include "SidePane.h"
#include "TLumview1.h"
#include "core/Globals.h"
#include "platform/FileWalker.h"

#include "organize/OrganizerListModel.h"
#include "organize/OrganizerPass.h"
#include "organize/OrganizerThreads.h"
#include "ui/KindIcons.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeView>

void TLumview1::SetupOrganizer()
{
    TSidePane *pane = PageControl1;
    DIWildFileFinder2 = std::make_unique<FileWalker>();
    DIWildFileFinder2->setStartFolder(QStringLiteral("/"));
    DIWildFileFinder2->setRecursive(true);
    OrganizerList = new OrganizerListModel(Catalog, this);
    OrganizerList->setIconProvider(kindIcon);
    pane->TreeView1->setModel(OrganizerList);
    pane->TreeView1->setUniformRowHeights(true);
    pane->TreeView1->setRootIsDecorated(false);
    pane->CMBORGNZ->setToolTip(
        QStringLiteral("Select Filter Combination and Go Button to ReBuild Organizer List"));
    pane->OrgGoBtn->setToolTip(QStringLiteral("Build Organized List from Filter Selected on the Left"));
    pane->OrgThumbBtn->setToolTip(QStringLiteral("View Organizer List Pictures uisng ThumbNails"));
    pane->OrgHelpBtn->setToolTip(QStringLiteral("Help with Organizer List"));
    connect(pane->OrgHelpBtn, &QPushButton::clicked, this,
            [this] { ShowHelpTopic(QStringLiteral("Organize Disk with Lumora.htm")); });
    pane->Label1->setText(
        QStringLiteral("Organizer List is Now being Built - This may take Several Minutes."));
    pane->Label1->setWordWrap(true);
    pane->Label1->hide();
    pane->OrgGoBtn->setEnabled(true);
    SetSearchPicture(pane->OrgGoBtn, false);
    connect(pane->OrgGoBtn, &QPushButton::clicked, this, &TLumview1::OrgGoBtnClick);
    connect(pane->OrgThumbBtn, &QPushButton::clicked, this, &TLumview1::OrgThumbBtnClick);
    connect(pane, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == PageControl1->TabSheet2)
            LoadOrganizerList2();
    });
    connect(pane->TreeView1, &QTreeView::clicked, this, [this](const QModelIndex &i) {
        AutoAddSelected(OrganizerList->pathAt(i.row()), AutoAddFrom::OrganizerList);
    });
    connect(pane->TreeView1, &QTreeView::doubleClicked, this,
            [this](const QModelIndex &i) { OpenFileWindow(OrganizerList->pathAt(i.row())); });
    bind({"OrganizeDiskItem1"}, [this] { PageControl1->setCurrentWidget(PageControl1->TabSheet2); });
}

void TLumview1::OrgGoBtnClick()
{
    TGlobals &g = Globals();
    TSidePane *pane = PageControl1;
    if (g.OrganizeRunning || g.LoadOrganizerRunning ||
        (m_organizerThread && m_organizerThread->isRunning())) {
        g.StopRequested = true;
        SetSearchPicture(pane->OrgGoBtn, false);
        return;
    }
    // A kind must be chosen; after a pass the box shows a path instead.
    const int kind = pane->CMBORGNZ->findText(pane->CMBORGNZ->currentText(), Qt::MatchExactly);
    if (kind < 0) {
        pane->Label1->hide();
        SetSearchPicture(pane->OrgGoBtn, false);
        return;
    }
    g.StopRequested = false;
    pane->Label1->show();
    pane->Label1->repaint();
    OrganizerList->clear();
    pane->OrgThumbBtn->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    g.OrganizeRunning = true; // so a second Go right away stops the pass
    auto *pass = new OrganizeThread(*DIWildFileFinder2, OrganizerMasks(Catalog, kind), OrganizerListPath(),
                                    g.OrganizeRunning, g.StopRequested, this);
    connect(pass, &OrganizeThread::pathsFound, OrganizerList, &OrganizerListModel::append,
            Qt::QueuedConnection);
    // After the list took the batch in, so the count is the list's.
    connect(
        pass, &OrganizeThread::pathsFound, this,
        [this] {
            WorkStatus->setText(QStringLiteral("Organizer list: %1 files found so far")
                                    .arg(QLocale().toString(OrganizerList->rowCount())));
        },
        Qt::QueuedConnection);
    WorkStatus->setText(QStringLiteral("Organizer list: searching the whole disk..."));
    connect(
        pass, &OrganizeThread::passDone, this,
        [this](const QString &current) {
            // No kind is chosen any more and the box shows where the walk
            // stands (clearing the index first: it clears the text too).
            PageControl1->CMBORGNZ->setCurrentIndex(-1);
            PageControl1->CMBORGNZ->setEditText(current);
            QApplication::restoreOverrideCursor();
            WorkStatus->setText(QStringLiteral("Organizer list: %1 files%2")
                                    .arg(QLocale().toString(OrganizerList->rowCount()),
                                         Globals().StopRequested ? QStringLiteral(" (stopped)") : QString()));
            OrganizerWorkDone();
        },
        Qt::QueuedConnection);
    connect(pass, &QThread::finished, pass, &QObject::deleteLater);
    m_organizerThread = pass;
    SetSearchPicture(pane->OrgGoBtn, true);
    pass->start();
}

void TLumview1::LoadOrganizerList2()
{
    if (OrganizerList->rowCount() > 0 || (m_organizerThread && m_organizerThread->isRunning()))
        return;
    // A stop asked for earlier (Escape in any window, a cancelled search)
    // is over; left raised it would end this load before its first line.
    TGlobals &g = Globals();
    g.StopRequested = false;
    SetSearchPicture(PageControl1->OrgGoBtn, true);
    auto *load = new LoadOrganizerThread(OrganizerListPath(), g.LoadOrganizerRunning, g.StopRequested, this);
    connect(load, &LoadOrganizerThread::pathsFound, OrganizerList, &OrganizerListModel::append,
            Qt::QueuedConnection);
    connect(load, &LoadOrganizerThread::loadDone, this, &TLumview1::OrganizerWorkDone, Qt::QueuedConnection);
    connect(load, &QThread::finished, load, &QObject::deleteLater);
    m_organizerThread = load;
    load->start();
}

void TLumview1::OrganizerWorkDone()
{
    TSidePane *pane = PageControl1;
    pane->OrgThumbBtn->setEnabled(true);
    pane->Label1->hide();
    SetSearchPicture(pane->OrgGoBtn, false);
    Globals().OrganizeRunning = false;
    emit organizerDone();
}
