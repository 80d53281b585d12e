// The disk search of the main window: Find shows the dialog and starts a
// search (or stops the running one), Next continues the walk to the next
// folder holding matches. The walk runs on a FindThread; its outcome comes
// back here, on the user-interface thread, to move the file list.
#include "SidePane.h"
#include "TFindFile1.h"
#include "TLumview1.h"
#include "core/Globals.h"
#include "organize/FindThread.h"
#include "platform/FileWalker.h"
#include "ui/ButtonPictures.h"
#include "ui/FolderList.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QToolButton>

void TLumview1::SetSearchPicture(QAbstractButton *button, bool searching)
{
    button->setIcon(
        buttonPicture(searching ? QStringLiteral("Bmps/Stop.bmp") : QStringLiteral("Bmps/search16_h.bmp")));
    button->setProperty("searching", searching);
}

void TLumview1::TFindBtnClick()
{
    TGlobals &g = Globals();
    RestorePane();
    if (!g.FindRunning) {
        FindFile1->exec();
        if (g.StopRequested) { // the dialog was cancelled
            g.StopRequested = false;
            return;
        }
        FindKind = FindFile1->FindKind;
        FindText = FindFile1->FindText;
        FindMask = FindText.trimmed();
        if (FindMask.isEmpty())
            return;
    }
    // While a search runs the dialog is skipped and this stops it.
    FindFile(FindMask);
}

void TLumview1::TFindNxtBtnClick()
{
    SetCaption(CaptionBase + QStringLiteral("         - Searching - "));
    FindFile(FindMask);
    SetCaption(CaptionBase + QStringLiteral("  -  ") + PageControl1->PTxShList1->folder());
}

void TLumview1::FindFile(const QString &pattern)
{
    TGlobals &g = Globals();
    g.StopRequested = false;
    if (g.FindRunning) {
        SetSearchPicture(Commands.buttons.value(QStringLiteral("TFindBtn")), false);
        g.StopRequested = true;
        g.FindRunning = false;
        return;
    }
    if (m_findThread && m_findThread->isRunning())
        return; // a stopped search is still winding down
    DIWildFileFinder1->setRecursive(true);
    g.FindPattern = pattern;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Commands.buttons.value(QStringLiteral("TFindNxtBtn"))->setEnabled(false);
    Commands.actions.value(QStringLiteral("FindNextItem1"))->setEnabled(false);
    // Set here as well as in the worker, so a second Find right away stops it.
    g.FindRunning = true;
    m_findThread =
        new FindThread(*DIWildFileFinder1, pattern, FindKind, g.FindRunning, g.StopRequested, this);
    connect(m_findThread, &FindThread::searchFinished, this, &TLumview1::FindThreadDone,
            Qt::QueuedConnection);
    connect(
        m_findThread, &FindThread::searchProgress, this,
        [this](const FindProgress &p) {
            const QLocale locale;
            WorkStatus->setText(QStringLiteral("Searching %1 (%2 folders, %3 files)")
                                    .arg(p.folder, locale.toString(p.folders), locale.toString(p.files)));
        },
        Qt::QueuedConnection);
    WorkStatus->setText(QStringLiteral("Searching..."));
    connect(m_findThread, &QThread::finished, m_findThread, &QObject::deleteLater);
    SetSearchPicture(Commands.buttons.value(QStringLiteral("TFindBtn")), true);
    m_findThread->start();
}

void TLumview1::FindThreadDone(const FindOutcome &outcome)
{
    TSidePane *pane = PageControl1;
    const bool kindKnown = FindKind >= 0 && FindKind < TFileCatalog::KindCount;
    WorkStatus->setText(
        FindResultText(outcome, kindKnown ? Catalog.KindCaptions[static_cast<size_t>(FindKind)] : QString(),
                       FindKind == FindKindTypedName ? Globals().FindPattern : QString()));
    if (!outcome.stopped && !outcome.folder.isEmpty()) {
        pane->CMBFILTER->setEditText(outcome.currentPath);
        const QString pattern = Globals().FindPattern;
        if (FindKind == FindKindTypedName) {
            pane->PTxShList1->setWildcards(pattern, TFileCatalog::SplitPatterns(pattern));
            pane->CMBFILTER->setCurrentIndex(TFileCatalog::KindAllFiles);
        } else {
            pane->PTxShList1->setWildcards(Catalog.PatternAt(FindKind), Catalog.MasksFor(FindKind));
            pane->CMBFILTER->setCurrentIndex(FindKind);
        }
        pane->PTxShList1->setFolder(outcome.folder);
    }
    FilterIndex = pane->CMBFILTER->currentIndex();
    QApplication::restoreOverrideCursor();
    Globals().FindRunning = false;
    SetSearchPicture(Commands.buttons.value(QStringLiteral("TFindBtn")), false);
    Commands.buttons.value(QStringLiteral("TFindNxtBtn"))->setEnabled(true);
    Commands.actions.value(QStringLiteral("FindNextItem1"))->setEnabled(true);
    emit searchDone();
}
