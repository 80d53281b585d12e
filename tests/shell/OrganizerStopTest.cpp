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

#include <atomic>

namespace {

// Adds nothing to the scratch home. Each test builds its own window or threads, because the flags
// they are given differ.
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
    // Set up before the page is switched, as switching starts the load and a quick one could
    // finish before anyone listened.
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
    // The thread keeps using these two flags while it runs, so they are declared before it and
    // outlive it.
    std::atomic<bool> running{false};
    std::atomic<bool> stop{false};
    OrganizeThread pass(walker, {"*.jpg"}, path("elsewhere/list.txt"), running, stop);
    QSignalSpy done(&pass, &OrganizeThread::passDone);

    pass.start();

    ASSERT_TRUE(done.wait(10000));
    // The signal is sent from inside the run. The thread itself must also have ended before it is
    // destroyed, or Qt aborts the program.
    pass.wait();
    QStringList written = readFile("elsewhere/list.txt");
    // The order of the walk is not part of the check, so the lines are sorted first.
    written.sort();
    EXPECT_EQ(written, (QStringList{path("tree/one.jpg"), path("tree/sub/two.jpg")}));
    // The usual list file must not appear when another path was handed over.
    EXPECT_FALSE(QFileInfo::exists(path("OrgnFile.Txt")));
}

TEST_F(OrganizerStop, LoadHeedsTheStopFlagItWasHandedNotAnother)
{
    writeFile("list.txt", {"/x/a.jpg", "/x/b.wav"});
    Globals().StopRequested = false;
    std::atomic<bool> running{false};
    std::atomic<bool> stop{true};
    // Runs one complete load and returns its paths. The paths arrive in batches, which are joined
    // here in the order received.
    const auto load = [&] {
        LoadOrganizerThread thread(path("list.txt"), running, stop);
        QSignalSpy found(&thread, &LoadOrganizerThread::pathsFound);
        QSignalSpy done(&thread, &LoadOrganizerThread::loadDone);
        thread.start();
        EXPECT_TRUE(done.wait(10000));
        thread.wait();
        QStringList rows;
        for (const QList<QVariant> &batch : found)
            rows << batch.first().toStringList();
        return rows;
    };

    // With the flag already up the load must still report that it is done, but deliver nothing.
    EXPECT_TRUE(load().isEmpty()) << "its own stop flag is up";
    EXPECT_FALSE(running);
    stop = false;
    Globals().StopRequested = true; // someone else's stop
    EXPECT_EQ(load(), (QStringList{"/x/a.jpg", "/x/b.wav"}));
    EXPECT_FALSE(running);
    // The running state goes to the flag handed in, so the global one stays down.
    EXPECT_FALSE(Globals().LoadOrganizerRunning);
}

} // namespace
