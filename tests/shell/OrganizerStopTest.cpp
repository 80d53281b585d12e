// The organizer workers and the stop flag they share with every other
// worker: a stop asked for before a load must not empty the saved list, and
// the pass writes where the window told it to.

#include "FileWalker.h"
#include "ScratchHome.h"
#include "core/Globals.h"
#include "organize/OrganizerListModel.h"
#include "organize/OrganizerThreads.h"
#include "shell/SidePane.h"
#include "shell/TLumview1.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

namespace {

class OrganizerStop : public ScratchHome
{
};

TEST_F(OrganizerStop, SavedListLoadsEvenAfterAnEarlierStop)
{
    writeFile("OrgnFile.Txt", {"/x/a.jpg", "/x/b.wav", "/x/c.txt"});
    TLumview1 win;
    win.OpenWithRegisteredProgram = [](const QString &) {};
    win.show();
    // Escape in a picture window, or a search cancelled, earlier on.
    Globals().StopRequested = true;
    QSignalSpy done(&win, &TLumview1::organizerDone);

    win.PageControl1->setCurrentWidget(win.PageControl1->TabSheet2);

    ASSERT_TRUE(done.wait(10000));
    QStringList rows;
    for (int r = 0; r < win.OrganizerList->rowCount(); ++r)
        rows << win.OrganizerList->pathAt(r);
    EXPECT_EQ(rows, (QStringList{"/x/a.jpg", "/x/b.wav", "/x/c.txt"}));
}

TEST_F(OrganizerStop, PassWritesTheListFileItWasHanded)
{
    QDir().mkpath(path("tree/sub"));
    writeFile("tree/one.jpg", {"x"});
    writeFile("tree/sub/two.jpg", {"x"});
    QDir().mkpath(path("elsewhere"));
    FileWalker walker;
    walker.setStartFolder(path("tree"));
    walker.setRecursive(true);
    OrganizeThread pass(walker, {"*.jpg"}, path("elsewhere/list.txt"));
    QSignalSpy done(&pass, &OrganizeThread::passDone);

    pass.start();

    ASSERT_TRUE(done.wait(10000));
    pass.wait();
    QStringList written = readFile("elsewhere/list.txt");
    written.sort();
    EXPECT_EQ(written, (QStringList{path("tree/one.jpg"), path("tree/sub/two.jpg")}));
    EXPECT_FALSE(QFileInfo::exists(path("OrgnFile.Txt")));
}

} // namespace
