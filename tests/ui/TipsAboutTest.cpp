// The tips window and the about box, driven by their controls' names.
#include "ScratchHome.h"
#include "core/Globals.h"
#include "core/TipTexts.h"
#include "ui/HelpRequests.h"
#include "ui/TAbout1.h"
#include "ui/TQuikTips1.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

namespace {

// Gives the tips window two small files of known text, so a test can tell from the memo which line
// was picked. Tests call showIn() first; child(), memo() and next() work on the window it made.
class TipsWindow : public ScratchHome
{
protected:
    void SetUp() override
    {
        ScratchHome::SetUp();
        QStringList lines;
        for (int i = 1; i <= 31; ++i)
            lines << QStringLiteral("tip %1").arg(i);
        lines[0] = QStringLiteral("first half|second half");
        writeFile(QStringLiteral("StartTip.Txt"), lines);
        writeFile(QStringLiteral("TipHelp.Txt"), {QStringLiteral("quick|tip")});
    }
    void TearDown() override
    {
        dlg.reset();
        ScratchHome::TearDown();
    }
    void showIn(int mode)
    {
        // The mode is set before the window is built, so it is in force whether the constructor or
        // show() reads it.
        Globals().TipsMode = static_cast<qint16>(mode);
        dlg = std::make_unique<TQuikTips1>();
        dlg->show();
    }
    // Records a failure for an unknown name and returns null. An ASSERT can't be used here, since
    // it returns without a value.
    template <class T> T *child(const char *name)
    {
        T *w = dlg->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString memo() { return child<QTextBrowser>("Memo1")->toPlainText(); }
    void next() { QTest::mouseClick(child<QPushButton>("OKBtn1"), Qt::LeftButton); }

    std::unique_ptr<TQuikTips1> dlg;
};

TEST_F(TipsWindow, ShowsTheGroupOfItsModeAndGoesOnWithNext)
{
    showIn(80);
    EXPECT_EQ(dlg->windowTitle(), "Getting Started with Lumora");
    EXPECT_TRUE(dlg->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(child<QLabel>("Label1")->text(), "Getting Started with Viewing and Editing Pictures.");
    EXPECT_EQ(memo(), "first half\nsecond half");
    EXPECT_EQ(child<QTextBrowser>("Memo1")->font().pointSize(), 9);
    EXPECT_EQ(child<QPushButton>("OKBtn1")->text(), "  Next");
    EXPECT_EQ(child<QPushButton>("OKBtn1")->toolTip(), "Go to the Next Tip");
    EXPECT_EQ(child<QPushButton>("CancelBtn")->toolTip(), "Close Quick Tip Window");
    EXPECT_EQ(child<QPushButton>("HelpBtn")->toolTip(), "Help with Quick Tips");
    next();
    EXPECT_EQ(memo(), "tip 2");

    // A window asks again in another mode while the tips are shown.
    Globals().TipsMode = 66;
    // The window is already visible, so show() would send no new show event; FormShow() is called
    // directly to take up the new mode.
    dlg->FormShow();
    EXPECT_EQ(child<QLabel>("Label1")->text(), "Getting Started with Viewing ThumbNails.");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(memo(), "tip 10");
        next();
    }
}

TEST_F(TipsWindow, QuickTipsAreLargerAfterEmptyLines)
{
    showIn(TipTexts::QuickTipsMode);
    // The same bar means more here than in a start-up tip: "quick|tip" gets two empty lines before
    // it and two in place of the bar, where "first half|second half" got a single line break.
    EXPECT_EQ(memo(), "\n\nquick\n\n\ntip");
    EXPECT_EQ(child<QTextBrowser>("Memo1")->font().pointSize(), 12);
    EXPECT_EQ(child<QTextBrowser>("Memo1")->font().family(), "Arial");
}

TEST_F(TipsWindow, WithoutTheFileTheMemoIsEmptyUnderTheTitle)
{
    QFile::remove(path(QStringLiteral("StartTip.Txt")));
    showIn(77);
    EXPECT_EQ(child<QLabel>("Label1")->text(), "Getting Started with Playing Multimedia Files.");
    EXPECT_TRUE(memo().isEmpty());
}

TEST_F(TipsWindow, TheCheckBoxTurnsStartUpTipsOffAndOn)
{
    Globals().ShowStartTips = true;
    showIn(80);
    auto *box = child<QCheckBox>("CHKSTART");
    EXPECT_EQ(box->text(), "Do Not Show on Start Up");
    EXPECT_FALSE(box->isChecked());
    // The box is the inverse of the setting: ticked means ShowStartTips is false. It starts
    // unticked because the setting was true before the window was shown.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(Globals().ShowStartTips);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(Globals().ShowStartTips);
}

TEST_F(TipsWindow, HelpAsksForTheIndexAndCloseCloses)
{
    showIn(80);
    QSignalSpy help(&HelpRequests::instance(), &HelpRequests::topicRequested);
    QTest::mouseClick(child<QPushButton>("HelpBtn"), Qt::LeftButton);
    ASSERT_EQ(help.size(), 1);
    EXPECT_EQ(help[0][0].toString(), "Index.htm");
    QTest::mouseClick(child<QPushButton>("CancelBtn"), Qt::LeftButton);
    // dlg still owns the window, so Close may hide it but must not delete it, or this call would
    // use a dead object.
    EXPECT_FALSE(dlg->isVisible());
}

// Clicks on the labels end in the opened list instead of a browser. The two test addresses differ,
// so a test can tell which page a label asked for.
class AboutBox : public ScratchHome
{
protected:
    void SetUp() override
    {
        ScratchHome::SetUp();
        dlg = std::make_unique<TAbout1>();
        dlg->ProductPage = QUrl(QStringLiteral("https://product.test/"));
        dlg->MakerSite = QUrl(QStringLiteral("https://maker.test/"));
        dlg->OpenAddress = [this](const QUrl &address) { opened << address.toString(); };
        dlg->show();
    }
    void TearDown() override
    {
        dlg.reset();
        ScratchHome::TearDown();
    }
    template <class T> T *child(const char *name)
    {
        T *w = dlg->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    std::unique_ptr<TAbout1> dlg;
    QStringList opened;
};

TEST_F(AboutBox, ShowsTodayAndTheProgram)
{
    EXPECT_EQ(dlg->windowTitle(), "About Lumora");
    EXPECT_EQ(child<QCalendarWidget>("MonthCalendar1")->selectedDate(), QDate::currentDate());
    EXPECT_TRUE(child<QLabel>("Label2")->text().startsWith("Lumora 7.9"));
    EXPECT_TRUE(child<QLabel>("Label1")->text().startsWith("Lumora finds common file types for Pictures"));
    EXPECT_NE(child<QLabel>("Image1"), nullptr);
    EXPECT_EQ(child<QPushButton>("OKBtn1")->toolTip(), "Close About Window");
    EXPECT_EQ(child<QPushButton>("HelpBtn")->toolTip(), "Help for About Window");
    EXPECT_NE(child<QPushButton>("CancelBtn"), nullptr);
}

TEST_F(AboutBox, TheLabelsOpenTheMakersPagesOnceEach)
{
    QTest::mouseClick(child<QLabel>("Label2"), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{"https://product.test/"});
    // A double-click opens the page no second time.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // The first click of the pair opens the page, so the list goes from one entry to two; a third
    // would mean the second click counted as well.
    QTest::mouseDClick(child<QLabel>("Label2"), Qt::LeftButton);
    EXPECT_EQ(opened.size(), 2);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(child<QLabel>("Label1"), Qt::LeftButton);
    EXPECT_EQ(opened.last(), "https://maker.test/");
}

TEST_F(AboutBox, HelpAndClose)
{
    QSignalSpy help(&HelpRequests::instance(), &HelpRequests::topicRequested);
    QTest::mouseClick(child<QPushButton>("HelpBtn"), Qt::LeftButton);
    ASSERT_EQ(help.size(), 1);
    EXPECT_EQ(help[0][0].toString(), "About Lumora.htm");
    for (const char *name : {"OKBtn1", "CancelBtn"}) {
        // The button of the pass before has hidden the box, so it is shown again for the next one.
        dlg->show();
        QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton);
        EXPECT_FALSE(dlg->isVisible()) << name;
    }
}

} // namespace
