// The main window's tips window and about box: the Help menu's entries and
// the start-up tips a child window asks for.
#include "ScratchHome.h"
#include "core/Globals.h"
#include "shell/TLumview1.h"
#include "ui/TAbout1.h"
#include "ui/TQuikTips1.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QTest>
#include <QTextBrowser>

namespace {

class MainWindowTips : public ScratchHome
{
protected:
    // The tip files are written before the window is made. Entry N of the start-up list reads "tip
    // N", so the text a window shows tells which entry was picked.
    void SetUp() override
    {
        ScratchHome::SetUp();
        QStringList tips;
        for (int i = 1; i <= 31; ++i)
            tips << QStringLiteral("tip %1").arg(i);
        writeFile(QStringLiteral("StartTip.Txt"), tips);
        writeFile(QStringLiteral("TipHelp.Txt"), {QStringLiteral("quick")});
        win = std::make_unique<TLumview1>();
        // An empty function in place of this hook keeps a test from starting a program outside the
        // test run.
        win->OpenWithRegisteredProgram = [](const QString &) {};
        win->show();
    }
    void TearDown() override
    {
        // The window goes first, while the scratch folder it was made in is still set up.
        win.reset();
        ScratchHome::TearDown();
    }
    QAction *entry(const char *name)
    {
        // EXPECT_TRUE reports a missing or disabled entry by name but does not end the test, and
        // the pointer is returned as found.
        auto *a = win->findChild<QAction *>(QString::fromLatin1(name));
        EXPECT_TRUE(a && a->isEnabled()) << name;
        return a;
    }
    QString title() const { return win->QuikTips1->Label1->text(); }
    std::unique_ptr<TLumview1> win;
};

TEST_F(MainWindowTips, HelpMenuOpensTipsAndAbout)
{
    // Set by hand, so the check after the trigger shows that this entry leaves the mode alone,
    // while GettingStartedItem1 below changes it to 88.
    Globals().TipsMode = 66;
    entry("QuickTipsItem1")->trigger();
    ASSERT_TRUE(win->QuikTips1->isVisible());
    EXPECT_EQ(Globals().TipsMode, 66); // the mode of the window that set it last
    EXPECT_EQ(title(), "Getting Started with Viewing ThumbNails.");

    entry("GettingStartedItem1")->trigger();
    EXPECT_EQ(Globals().TipsMode, 88);
    EXPECT_TRUE(win->QuikTips1->Memo1->toPlainText().contains("quick"));

    entry("AboutItem1")->trigger();
    EXPECT_TRUE(win->About1->isVisible());
    win->About1->reject();
}

TEST_F(MainWindowTips, AWindowShowsItsStartUpTipsOnlyWhenAsked)
{
    writeFile(QStringLiteral("notes.txt"), {QStringLiteral("hello")});
    win->OpenFileWindow(path("notes.txt"));
    // Lets the event loop run once, so that work queued by the opening is done before the checks.
    QTest::qWait(0);
    EXPECT_EQ(Globals().TipsMode, 84);
    EXPECT_FALSE(win->QuikTips1->isVisible());

    win->MDIClient->closeAllSubWindows();
    Globals().ShowStartTips = true;
    win->OpenFileWindow(path("notes.txt"));
    QTest::qWait(0);
    ASSERT_TRUE(win->QuikTips1->isVisible());
    EXPECT_EQ(title(), "Getting Started with Viewing Text Files.");
    // The 24th of the 31 entries written in SetUp.
    EXPECT_EQ(win->QuikTips1->Memo1->toPlainText(), "tip 24");
}

} // namespace
