// The text and document window: which view shows what, the shared search
// position and the find dialog's rules, the font it keeps.
#include "ModalAnswer.h"
#include "ScratchHome.h"
#include "core/ColorScheme.h"
#include "core/Globals.h"
#include "documents/DocumentBrowser.h"
#include "documents/TFindText1.h"
#include "documents/TMDIChild2.h"
#include "documents/TextPane.h"

#include <QColorDialog>
#include <QDir>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

class TextWindow : public ScratchHome
{
protected:
    // The window is already shown when it is returned, and showing it sets the shared search
    // position to 1. A test that must act before that builds its window itself.
    std::unique_ptr<TMDIChild2> open(const QString &name, bool document = false)
    {
        auto w = std::make_unique<TMDIChild2>(DocumentSource{path(name), document});
        // The unique_ptr owns the window. If closing also deleted it, it would be destroyed twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        return w;
    }

    // Runs "Find Text" with the dialog answered by typing `text` and
    // pressing the button named.
    void findWithDialog(TMDIChild2 &w, const QString &text, const char *button = "OKBtn1")
    {
        // The answer is set up before FindText is called, because a modal dialog holds up that
        // call until it is closed. An ASSERT inside the lambda leaves only the lambda, so the
        // answered flag is checked separately afterwards.
        auto answer = answerNextModal([text, button](QWidget *dialog) {
            auto *find = qobject_cast<TFindText1 *>(dialog);
            ASSERT_NE(find, nullptr);
            EXPECT_EQ(find->windowTitle(), QStringLiteral("Find Text"));
            find->Text1->setText(text);
            QTest::mouseClick(find->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
        });
        w.FindText();
        EXPECT_TRUE(answer->answered);
    }
};

TEST_F(TextWindow, FindSkipsTheFirstCharacterWrapsAndIgnoresCase)
{
    writeFile("log.txt", {"Lumora starts", "then lumora runs", "LUMORA ends"});
    auto w = open("log.txt");
    ASSERT_FALSE(w->RichEdit1->isHidden());

    // The first search starts at offset 1: the match at 0 is not found.
    findWithDialog(*w, QStringLiteral("lumora"));
    EXPECT_EQ(Globals().SearchText, QStringLiteral("lumora"));
    // Offsets count each line end as two characters: 13 for the first line, 2 for the break and 5
    // for "then " put the match at 20. The stored position is one past the start of the match, 21,
    // so the next search can't find the same place again.
    const qint64 second = QStringLiteral("Lumora starts\r\nthen ").size();
    EXPECT_EQ(TMDIChild2::SearchPosition(), second + 1);
    EXPECT_EQ(w->RichEdit1->selectedText(), QStringLiteral("lumora"));

    w->FindNextText();
    // 13 + 2 + 16 + 2 = 33, so the position becomes 34.
    const qint64 third = QStringLiteral("Lumora starts\r\nthen lumora runs\r\n").size();
    EXPECT_EQ(TMDIChild2::SearchPosition(), third + 1);
    EXPECT_EQ(w->RichEdit1->selectedText(), QStringLiteral("LUMORA"));

    // Nothing more: the position goes back to the start, no message.
    w->FindNextText();
    // The failed search itself only resets the position. It takes another call to search again
    // from 0.
    EXPECT_EQ(TMDIChild2::SearchPosition(), 0);
    w->FindNextText();
    EXPECT_EQ(TMDIChild2::SearchPosition(), 1) << "the match at offset 0, found after the wrap";
    EXPECT_EQ(w->RichEdit1->selectedText(), QStringLiteral("Lumora"));
}

TEST_F(TextWindow, TextWindowsShareTheSearchPositionAndCancelClearsTheText)
{
    writeFile("one.txt", {"xx needle xx needle"});
    writeFile("two.txt", {"needle needle needle needle"});
    auto first = open("one.txt");
    findWithDialog(*first, QStringLiteral("NEEDLE"));
    // The match starts at offset 3, after "xx ".
    EXPECT_EQ(TMDIChild2::SearchPosition(), 4);

    // The second window goes on from where the first stopped.
    auto second = std::make_unique<TMDIChild2>(DocumentSource{path("two.txt"), false});
    second->setAttribute(Qt::WA_DeleteOnClose, false);
    second->show();
    EXPECT_EQ(TMDIChild2::SearchPosition(), 1) << "showing a text window resets it";
    // Puts back the position the first window had reached. From 4 on, the next of the words at 0,
    // 7, 14 and 21 is the one at 7, which gives 8.
    TMDIChild2::SetSearchPosition(4);
    second->FindNextText();
    EXPECT_EQ(TMDIChild2::SearchPosition(), 8);
    EXPECT_EQ(second->RichEdit1->selectedText(), QStringLiteral("needle"));

    // The text is typed before Cancel is pressed, so this also shows that the typed text is
    // dropped and the earlier search text isn't kept.
    findWithDialog(*second, QStringLiteral("needle"), "CancelBtn");
    EXPECT_TRUE(Globals().SearchText.isEmpty());
    EXPECT_EQ(TMDIChild2::SearchPosition(), 0) << "an empty search finds nothing";
}

TEST_F(TextWindow, SourceOptionShowsAPageAsTextAndTheToggleLeavesIt)
{
    writeFile("page.htm", {"<html><body><p>Hello</p></body></html>"});
    // The option is set before the window opens, since the choice of view is checked straight
    // after opening.
    Globals().ShowSource = true;
    auto w = open("page.htm", true);
    EXPECT_FALSE(w->RichEdit1->isHidden());
    EXPECT_TRUE(w->WebBrowser1->isHidden());
    EXPECT_EQ(w->WebBrowser1->webView(), nullptr) << "no browser engine for a page shown as source";
    // The match is at offset 12, right after the two opening tags, and "hello" finds "Hello"
    // because the search ignores case.
    EXPECT_EQ(w->RichEdit1->find(QStringLiteral("<p>hello"), 0), QStringLiteral("<html><body>").size());
    w->ToggleView();
    EXPECT_FALSE(w->RichEdit1->isHidden());
    EXPECT_TRUE(w->WebBrowser1->isHidden());
}

TEST_F(TextWindow, WithoutTheWebEngineModuleAPageSaysWhyAndItsSourceStays)
{
    writeFile("page.htm", {"<html><body><p>Hello</p></body></html>"});
    // An empty folder as the module path means the engine can't be found, whatever is installed on
    // the machine.
    const QString noModules = path("no-modules");
    QDir().mkpath(noModules);
    qputenv("LUMORA_CODEC_MODULE_PATH", noModules.toLocal8Bit());
    auto w = open("page.htm", true);
    // The variable belongs to the whole process, so it is removed as soon as the window is open
    // and doesn't reach later tests.
    qunsetenv("LUMORA_CODEC_MODULE_PATH");
    EXPECT_EQ(w->WebBrowser1->webView(), nullptr);
    auto *why = w->WebBrowser1->findChild<QLabel *>(QStringLiteral("NoWebEngine"));
    ASSERT_NE(why, nullptr);
    EXPECT_TRUE(why->isVisible());
    EXPECT_TRUE(why->text().startsWith(QStringLiteral("The web engine module is missing: lumora-web.so")))
        << why->text().toStdString();
    w->ToggleView();
    // The source is still there to search although the page itself could not be shown.
    EXPECT_EQ(w->RichEdit1->find(QStringLiteral("<p>hello"), 0), QStringLiteral("<html><body>").size());
}

TEST_F(TextWindow, FontChosenIsKeptForTheNextWindow)
{
    writeFile("a.txt", {"text"});
    auto w = open("a.txt");
    auto fontAnswer = answerNextModal([](QWidget *dialog) {
        auto *fonts = qobject_cast<QFontDialog *>(dialog);
        ASSERT_NE(fonts, nullptr);
        QFont chosen(QStringLiteral("DejaVu Sans Mono"));
        chosen.setPointSize(14);
        fonts->setCurrentFont(chosen);
        // The colour dialog follows the font dialog.
        answerNextModal([](QWidget *next) {
            auto *colours = qobject_cast<QColorDialog *>(next);
            ASSERT_NE(colours, nullptr);
            colours->setCurrentColor(QColor(0x12, 0x34, 0x56));
            colours->accept();
        });
        fonts->accept();
    });
    w->SetTextFont();
    EXPECT_TRUE(fontAnswer->answered);
    EXPECT_EQ(Globals().TextFontName, QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(Globals().TextFontSize, 14);
    // Red 0x12 goes in the lowest byte and blue 0x56 in the highest, so the hex digits read in
    // reverse order of the colour's parts.
    EXPECT_EQ(Globals().TextFontColor, 0x563412) << "stored as 0x00BBGGRR";
}

TEST_F(TextWindow, RichTextIsShownFormattedAndSearchedAsText)
{
    writeFile("letter.rtf", {"{\\rtf1\\ansi Hello {\\b bold} world\\par second}"});
    auto w = open("letter.rtf");
    ASSERT_TRUE(w->RichEdit1->showsRichText());
    findWithDialog(*w, QStringLiteral("BOLD"));
    // The offset is counted in the shown text, not in the RTF source: "Hello " is 6 characters
    // long, so the position is 7.
    EXPECT_EQ(TMDIChild2::SearchPosition(), 7);
    EXPECT_EQ(w->RichEdit1->selectedText(), QStringLiteral("bold"));
    // Setting the search text directly avoids the dialog, and the search goes on from position 7.
    Globals().SearchText = QStringLiteral("second");
    w->FindNextText();
    EXPECT_EQ(w->RichEdit1->selectedText(), QStringLiteral("second")) << "found past the paragraph break";
}

TEST_F(TextWindow, UnreadableFileLeavesAnEmptyViewAndNoSize)
{
    // No file of this name is written, so opening it fails. The size is then 0, just as for the
    // file that exists but is empty.
    auto w = open("missing.txt");
    EXPECT_EQ(w->FileSize(), 0);
    EXPECT_EQ(w->RichEdit1->length(), 0);
    writeFile("empty.txt", {});
    auto empty = open("empty.txt");
    EXPECT_EQ(empty->FileSize(), 0);
}

TEST_F(TextWindow, StartFileAndFetchedAddressAreReported)
{
    writeFile("a.txt", {"text"});
    auto w = std::make_unique<TMDIChild2>(DocumentSource{path("a.txt"), false});
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // The spies must be connected before show(), which is when the signal is sent, so open() can't
    // be used here.
    QSignalSpy start(w.get(), &TMDIChild2::startFileChanged);
    QSignalSpy address(w.get(), &TMDIChild2::addressShown);
    Globals().GetURLOpen = true;
    w->show();
    ASSERT_EQ(start.size(), 1);
    EXPECT_EQ(start[0][0].toString(), path("a.txt"));
    EXPECT_EQ(address.size(), 0) << "a local file is no address for the fetch list";
    // Showing the window also sets this mode.
    EXPECT_EQ(Globals().TipsMode, 84);
}

} // namespace
