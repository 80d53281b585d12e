// The help window: its placement limits, the page-on-show rule that keeps
// links from reloading, pages found without regard to case, the index's
// typed-prefix search, pictures in a sub-folder spelt in any case, and the
// requests it sends for a topic.
#include "ScratchHome.h"
#include "core/Globals.h"
#include "help/HelpTopics.h"
#include "help/TMDIChild9.h"
#include "ui/HelpRequests.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

namespace {

// Fixture whose scratch home holds a Help folder with two pages. Index.htm links to "PAGE TWO.HTM"
// while the file on disk is "Page Two.htm", so following that link only works if names are matched
// without regard to case.
class HelpWindow : public ScratchHome
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because home() and path() are used from the next line on.
        ScratchHome::SetUp();
        QDir(home()).mkpath(QStringLiteral("Help"));
        writePage("Index.htm", "<h1>Contents</h1><p><a href=\"PAGE TWO.HTM\">two</a></p>");
        writePage("Page Two.htm", "<h1>Second page</h1>");
    }
    void writePage(const char *name, const char *body) const
    {
        QFile f(path(QStringLiteral("Help/") + QLatin1String(name)));
        // ASSERT_TRUE leaves only this helper, which is why it returns void. A failure during
        // SetUp keeps the test body from running, but a test that calls writePage itself goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("<html><body>") + body + "</body></html>");
    }
    QString page(const char *name) const { return path(QStringLiteral("Help/") + QLatin1String(name)); }
    // Opens the window on Index.htm without a parent. The default placement is one a test can use
    // when it does not care about the limits; the caller owns the result and must release it
    // before a close that deletes the window.
    std::unique_ptr<TMDIChild9> open(QRect placement = QRect(50, 60, 600, 400))
    {
        return std::make_unique<TMDIChild9>(nullptr, page("Index.htm"), placement, home());
    }
};

TEST(HelpTopics, TheIndexInOrderAndItsTypedPrefixSearch)
{
    const auto topics = help::topics();
    ASSERT_EQ(topics.size(), 132u);
    EXPECT_STREQ(topics[0].title, "About Lumora");
    EXPECT_STREQ(topics[131].title, "Zoom Image View");
    EXPECT_STREQ(topics[35].page, "editing pictures and images.htm");
    for (const char *typed : {"Sli", "sLI", "slide show c"})
        EXPECT_STREQ(topics[std::size_t(help::findByPrefix(QString::fromLatin1(typed)))].title,
                     "Slide Show Creation")
            << typed;
    // -1 stands for no match. An empty prefix also gives -1, although every title formally begins
    // with it.
    EXPECT_EQ(help::findByPrefix(QStringLiteral("Qz")), -1);
    EXPECT_EQ(help::findByPrefix(QString()), -1);
}

TEST_F(HelpWindow, PlacementBeyondReasonIsMendedAndWrittenBack)
{
    // All four numbers are out of range here: left 1500, top 1200, width 2500, height 2100. Each
    // is replaced, giving 100, 100, 250, 250, and the constructor also stores the mended values in
    // Globals.
    auto w = open(QRect(1500, 1200, 2500, 2100));
    EXPECT_EQ(w->geometry(), QRect(100, 100, 250, 250));
    EXPECT_EQ(Globals().HelpLeft, 100);
    EXPECT_EQ(Globals().HelpWidth, 250);
    EXPECT_EQ(Globals().HelpHeight, 250);
    // The caption is the full path without its ".htm" ending, hence page("Index") rather than
    // page("Index.htm").
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Help with ") + page("Index"));

    w->show();
    w->setGeometry(70, 80, 500, 300);
    // Set to true beforehand so that the false found after closing can only come from the close
    // itself.
    Globals().HelpOpen = true;
    // The smart pointer has to give up the window first; if it still owned it, the object would be
    // deleted a second time at the end of the test.
    w.release()->close(); // deletes itself
    EXPECT_EQ(Globals().HelpLeft, 70);
    EXPECT_EQ(Globals().HelpTop, 80);
    EXPECT_EQ(Globals().HelpWidth, 500);
    EXPECT_EQ(Globals().HelpHeight, 300);
    EXPECT_FALSE(Globals().HelpOpen);
}

TEST_F(HelpWindow, LinksFollowWithoutRegardToCaseAndBackGoesBack)
{
    auto w = open();
    EXPECT_TRUE(w->WebBrowser1->toPlainText().contains(QStringLiteral("Contents")));
    // A link spelt in capitals reaches "Page Two.htm".
    w->WebBrowser1->setSource(QUrl(QStringLiteral("PAGE TWO.HTM")));
    EXPECT_TRUE(w->WebBrowser1->toPlainText().contains(QStringLiteral("Second page")));
    // The page reached is the page on show, so the same topic does not reload.
    EXPECT_EQ(QFileInfo(w->pageOnShow()).fileName().toLower(), QStringLiteral("page two.htm"));
    // The back button goes back, whatever its hint says.
    EXPECT_EQ(w->TBackBtn->toolTip(), QStringLiteral("Go Forward one Page"));
    QTest::mouseClick(w->TBackBtn, Qt::LeftButton);
    EXPECT_TRUE(w->WebBrowser1->toPlainText().contains(QStringLiteral("Contents")));

    // The window is back on the contents here, so this shows that a direct request, spelt in lower
    // case, also finds "Page Two.htm".
    w->showTopic(page("page two.htm"));
    EXPECT_TRUE(w->WebBrowser1->toPlainText().contains(QStringLiteral("Second page")));
    // A page that does not exist replaces the one on show with a notice naming the file, instead
    // of leaving the old page up.
    w->showTopic(page("Missing Topic.htm"));
    EXPECT_TRUE(w->WebBrowser1->toPlainText().contains(QStringLiteral("not installed")));
    EXPECT_TRUE(w->WebBrowser1->toPlainText().contains(QStringLiteral("Missing Topic.htm")));
}

TEST_F(HelpWindow, PicturesInASubFolderAreFoundWithoutRegardToCase)
{
    QDir(home()).mkpath(QStringLiteral("Help/images"));
    QImage dot(6, 4, QImage::Format_RGB32);
    dot.fill(Qt::red);
    // QImage::save creates no folders, so Help/images has to exist by now.
    ASSERT_TRUE(dot.save(page("images/dot.png")));
    writePage("Shots.htm", "<h1>Shots</h1><p><img src=\"Images/DOT.PNG\"> <img src=\"images/dot.png\"></p>");
    // Folder and file name both differ in case, and the answer is the spelling on disk. With no
    // match, as in the next check, the path comes back as it was asked for, not empty.
    EXPECT_EQ(HelpBrowser::existingFile(page("IMAGES/Dot.PNG")), page("images/dot.png"));
    EXPECT_EQ(HelpBrowser::existingFile(page("Nowhere/dot.png")), page("Nowhere/dot.png"));

    // The first page shown, so nothing was on show to resolve against before.
    TMDIChild9 w(nullptr, page("Shots.htm"), QRect(50, 60, 600, 400), home());
    for (const char *src : {"Images/DOT.PNG", "images/dot.png"}) {
        // A document resource may be held as an image, a pixmap or raw bytes, so the three forms
        // are tried in turn until one gives a picture.
        const QVariant loaded = w.WebBrowser1->document()->resource(QTextDocument::ImageResource, QUrl(src));
        QImage picture = loaded.value<QImage>();
        if (picture.isNull())
            picture = loaded.value<QPixmap>().toImage();
        if (picture.isNull())
            picture.loadFromData(loaded.toByteArray());
        // The size is the proof: a null picture would be 0 x 0, and 6 x 4 is the size of the file
        // saved above.
        EXPECT_EQ(picture.size(), QSize(6, 4)) << src;
    }
}

TEST_F(HelpWindow, IndexSelectsByTypedPrefixAndAsksForTheTopic)
{
    auto w = open();
    // A child widget counts as visible only once its window is shown, which the isVisible check
    // below depends on.
    w->show();
    EXPECT_TRUE(w->Panel1->isHidden());
    QTest::mouseClick(w->TFindBtn, Qt::LeftButton);
    ASSERT_TRUE(w->Panel1->isVisible());
    EXPECT_EQ(w->ListBox1->count(), 132);

    QTest::keyClicks(w->CMBINDEX, QStringLiteral("sli"));
    EXPECT_EQ(w->ListBox1->currentItem()->text(), QStringLiteral("Slide Show Creation"));
    QTest::keyClicks(w->CMBINDEX, QStringLiteral("qqq")); // no title: the choice stays
    EXPECT_EQ(w->ListBox1->currentItem()->text(), QStringLiteral("Slide Show Creation"));

    // The spy must be listening before the signal is sent, as it records only what comes after it.
    QSignalSpy asked(&HelpRequests::instance(), &HelpRequests::topicRequested);
    // The signal is emitted directly, so no mouse position over row 110 is needed. The request
    // that follows carries the page's file name, not the title in the list.
    emit w->ListBox1->itemDoubleClicked(w->ListBox1->item(110));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0][0].toString(), QStringLiteral("creating and running slide shows.htm"));

    // The same button hides the panel again, so it works as a toggle.
    QTest::mouseClick(w->TFindBtn, Qt::LeftButton);
    EXPECT_TRUE(w->Panel1->isHidden());
}

} // namespace
