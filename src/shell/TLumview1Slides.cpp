// The main window's slide-show commands: the one show editor, the player
// on a show file or on the folder of the file list, and show files opened.
#include "TLumview1.h"

#include "ChildWindows.h"
#include "SidePane.h"
#include "core/Globals.h"
#include "slideshow/ShowSources.h"
#include "slideshow/TMDIChild4.h"
#include "slideshow/TSLSRun1.h"
#include "ui/FolderList.h"

#include <QMdiArea>
#include <QMdiSubWindow>

void TLumview1::bindSlideShowCommands()
{
    bind({"CreateSlideShowItem1", "TSlideBtn"}, [this] { CreateSlideShowClick(); });
    bind({"RunSlideShowItem1"}, [this] { RunSlideShowClick(false); });
    bind({"RunFolderShowItem1"}, [this] { RunSlideShowClick(true); });
}

// Only one editor is kept at a time. If SlideEditor is set and SlideEditorOpen is raised, its
// window is brought forward. Otherwise a new editor is made on the file list, and SlideEditor and
// AddSlideShowFile are pointed at it.
void TLumview1::CreateSlideShowClick()
{
    TGlobals &g = Globals();
    if (SlideEditor && g.SlideEditorOpen) {
        // A widget inside an MDI area has its QMdiSubWindow as parent, and it is this frame that
        // must be restored and activated, not the editor itself.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(SlideEditor->parentWidget())) {
            frame->showNormal();
            MDIClient->setActiveSubWindow(frame);
        }
    } else {
        SlideEditor = new TMDIChild4(PageControl1->PTxShList1);
        const QPointer<TMDIChild4> editor = SlideEditor;
        // The callback holds a QPointer, which turns null when the editor is destroyed, so a path
        // sent after that is dropped.
        AddSlideShowFile = [editor](const QString &path) {
            if (editor)
                editor->AddSlideShowFile(path);
        };
        // The editor opens maximized: its lists, settings and preview need the room.
        if (QMdiSubWindow *frame = Children->add(SlideEditor, SlideEditor->windowTitle(), 9))
            frame->showMaximized();
    }
    PageControl1->setCurrentWidget(PageControl1->TabSheet1);
}

void TLumview1::RunSlideShowClick(bool onFolder)
{
    TGlobals &g = Globals();
    PlayerStart start;
    g.Slides.RunFromEditor = false;
    if (onFolder) {
        start.kind = PlayerStart::OnFolder;
        lumora::slideshow::collectFolderShow(lumora::slideshow::listedFiles(*PageControl1->PTxShList1, false),
                                             Catalog, start.pictures, start.audio);
    }
    // Set before the player is built and lowered again after runShow returns, so the flag holds
    // just for this run.
    g.Slides.RunOnFolder = onFolder;
    TSLSRun1 player(this);
    player.runShow(start);
    g.Slides.RunOnFolder = false;
    g.Slides.RunFromEditor = false;
}

void TLumview1::OpenSlideShowFile(const QString &path)
{
    // Makes sure SlideEditor points at an editor, new or already open, before the show is loaded
    // into it.
    CreateSlideShowClick();
    if (SlideEditor)
        SlideEditor->OpenShow(path);
}
