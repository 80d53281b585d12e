// The plain-text view on real files: encodings, the line index built while
// the file shows, search and selection, and what it paints.
#include "views/PlainTextView.h"
#include "CaseName.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace lumora::imaging;

namespace {

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Opens and waits for the whole index (which also settles the encoding).
void openWhole(PlainTextView &view, const QString &path)
{
    // The spy is there before the file is opened, and the count is looked at before waiting:
    // wait() only sees signals that come after it starts, so an index finished by then would
    // otherwise run into the time limit.
    QSignalSpy finished(&view, &PlainTextView::indexFinished);
    ASSERT_TRUE(view.openFile(path));
    ASSERT_TRUE(finished.count() == 1 || finished.wait(60000));
    ASSERT_TRUE(view.indexComplete());
}

// Byte order mark first, then the two bytes of each code unit: "€" (U+20AC) becomes 20 AC in
// big-endian order and AC 20 in little-endian order.
QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

// Latin-1 has no "€", so its sample leaves it out.
const QString sample = QStringLiteral(u"héllo €\r\nwörld");
const QString latinSample = QStringLiteral(u"héllo\r\nwörld");

// bytes is the file as stored, encoding and text what the view must report once it is indexed. The
// UTF-16 cases expect Utf8, and the text never includes a byte order mark.
struct EncodingCase
{
    const char *name;
    QByteArray bytes;
    PlainTextView::Encoding encoding;
    QString text;
};

void PrintTo(const EncodingCase &c, std::ostream *os)
{
    *os << c.name;
}

class PlainTextEncoding : public ::testing::TestWithParam<EncodingCase>
{
};

TEST_P(PlainTextEncoding, ShowsTheTextOfEachEncoding)
{
    const EncodingCase &c = GetParam();
    QTemporaryDir dir;
    PlainTextView view;
    openWhole(view, writeFile(dir, QStringLiteral("t.txt"), c.bytes));
    EXPECT_EQ(view.encoding(), c.encoding);
    EXPECT_EQ(view.textAt(0, view.length()), c.text);
    // The samples end without a line break, so the last line adds one: 500,000 breaks in
    // lateLatin1 make 500,001 lines.
    EXPECT_EQ(view.lineCount(), c.text.count(QLatin1Char('\n')) + 1);
}

// Past the part checked before the file shows: ASCII at first, Latin-1 later.
const QByteArray lateLatin1 = QByteArray("ascii line\n").repeated(500'000) + "\xE9t\xE9";

INSTANTIATE_TEST_SUITE_P(
    Files, PlainTextEncoding,
    ::testing::Values(EncodingCase{"UTF-8", sample.toUtf8(), PlainTextView::Encoding::Utf8, sample},
                      EncodingCase{"UTF-8 with BOM", "\xEF\xBB\xBF" + sample.toUtf8(),
                                   PlainTextView::Encoding::Utf8, sample},
                      EncodingCase{"UTF-16LE", utf16(sample, false), PlainTextView::Encoding::Utf8, sample},
                      EncodingCase{"UTF-16BE", utf16(sample, true), PlainTextView::Encoding::Utf8, sample},
                      EncodingCase{"Latin-1", latinSample.toLatin1(), PlainTextView::Encoding::Latin1,
                                   latinSample},
                      EncodingCase{"Latin-1 after 5 MB of ASCII lines", lateLatin1,
                                   PlainTextView::Encoding::Latin1, QString::fromLatin1(lateLatin1)}),
    [](const auto &p) { return lumora::testing::caseName(p.param.name); });

TEST(PlainTextView, EmptyAndMissingFiles)
{
    QTemporaryDir dir;
    PlainTextView view;
    // An empty file still sends indexFinished, but has no line at all, not one empty line.
    openWhole(view, writeFile(dir, QStringLiteral("empty.txt"), {}));
    EXPECT_TRUE(view.isEmpty());
    EXPECT_EQ(view.lineCount(), 0);
    EXPECT_EQ(view.find(QStringLiteral("a"), 0), -1);

    // Puts some text in the view, so the checks below show that a failed open clears what was
    // there.
    view.setText(QStringLiteral("kept until the next file"));
    QString reason;
    EXPECT_FALSE(view.openFile(dir.filePath(QStringLiteral("missing.txt")), &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(view.isEmpty());
    EXPECT_EQ(view.lineCount(), 0);
}

// Lines through the view, as the index hands them over.
TEST(PlainTextView, CountsLinesOfEachLineEnd)
{
    PlainTextView view;
    // CR LF counts as one break, and a break at the very end starts no further line: "a\nb\n" has
    // two lines, "a\r\nb\r\nc" three. setText() has the index ready on return.
    const std::pair<QString, qint64> cases[] = {{QStringLiteral("a\nb\n"), 2},
                                                {QStringLiteral("a\r\nb\r\nc"), 3},
                                                {QStringLiteral("a\rb"), 2},
                                                {QStringLiteral("\n\n"), 2}};
    for (const auto &[text, lines] : cases) {
        view.setText(text);
        EXPECT_TRUE(view.indexComplete());
        EXPECT_EQ(view.lineCount(), lines) << text.toStdString();
    }
}

// ---- a large file -------------------------------------------------------------

class LargeTextFile : public ::testing::Test
{
protected:
    static constexpr qint64 lines = 500'000; // about 50 MB
    static inline QTemporaryDir *dir = nullptr;
    static inline QString path;
    static inline qint64 needleAt = 0;

    // Writes the file once for the whole group, so the tests must only read it. Its size is what
    // keeps the index unfinished when openFile() returns.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        path = dir->filePath(QStringLiteral("big.log"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray block;
        for (qint64 i = 0; i < lines; ++i) {
            // The needle goes on the second to last line. What was collected is written first, so
            // file.pos() is the start of that line, and 20 more skips "2026-12-16 12:00:00 " to
            // the N.
            if (i == lines - 2) {
                file.write(block);
                block.clear();
                needleAt = file.pos() + 20;
                block += "2026-12-16 12:00:00 Needle-In-Haystack here\n";
                continue;
            }
            block += "2026-12-16 12:00:00 INFO worker " + QByteArray::number(i) +
                     " served a request of the usual sort, nothing special\n";
            if (block.size() > (1 << 20)) {
                file.write(block);
                block.clear();
            }
        }
        file.write(block);
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
};

TEST_F(LargeTextFile, ShowsAtOnceThenIndexesAndFindsNearTheEnd)
{
    PlainTextView view;
    view.resize(400, 300);
    view.show();
    QSignalSpy finished(&view, &PlainTextView::indexFinished);
    ASSERT_TRUE(view.openFile(path));
    EXPECT_FALSE(view.indexComplete());
    EXPECT_GT(view.lineCount(), 1000);
    // Searching needs no index.
    const QString needle = QStringLiteral("needle-in-haystack");
    EXPECT_EQ(view.find(needle, 0), needleAt);
    view.select(needleAt, needle.size());
    EXPECT_EQ(view.selectedText(), QStringLiteral("Needle-In-Haystack"));

    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(view.lineCount(), lines);
    // The bar counts lines, so at its maximum the last page ends with the last line.
    EXPECT_EQ(view.verticalScrollBar()->maximum() + view.verticalScrollBar()->pageStep(), lines);
    // The selection made before the index reached it is in view now.
    const int top = view.verticalScrollBar()->value();
    EXPECT_LE(top, lines - 2);
    // The needle is on row lines - 2, counted from 0, so it must lie from top up to, but not
    // including, top + pageStep.
    EXPECT_GT(top + view.verticalScrollBar()->pageStep(), lines - 2);
}

// Under the address sanitizer: a worker still running when the view opens
// another file or is deleted must stop without touching what is gone, and
// nothing it sent for the old file may count for the new one.
TEST_F(LargeTextFile, ReopeningOrClosingWhileIndexingStopsTheWorker)
{
    auto view = std::make_unique<PlainTextView>();
    QSignalSpy finished(view.get(), &PlainTextView::indexFinished);
    ASSERT_TRUE(view->openFile(path));
    QTest::qWait(5); // let some of its parts be posted
    ASSERT_TRUE(view->openFile(path));
    ASSERT_TRUE(finished.wait(60000));
    // Gives a late indexFinished from the first run time to arrive; one signal and an undoubled
    // line count show that only the second run counted.
    QTest::qWait(20);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(view->lineCount(), lines);

    view->setText(QStringLiteral("short"));
    EXPECT_EQ(view->lineCount(), 1);
    ASSERT_TRUE(view->openFile(path));
    // Deletes the view right after the open, and the wait below lets events run that would still
    // reach for it.
    view.reset();
    QTest::qWait(20);
}

// ---- selection -------------------------------------------------------------------

TEST(PlainTextView, SelectsAcrossLinesAndCopies)
{
    PlainTextView view;
    view.resize(300, 200);
    view.show();
    QSignalSpy changed(&view, &PlainTextView::selectionChanged);
    view.setText(QStringLiteral("a\r\nbb\nccc\n") + QString(3000, QLatin1Char('x')) + QStringLiteral("END"));
    // Offsets count both CR and LF: "bb" starts at 3, and five characters from there end after the
    // second "c".
    view.select(3, 5);
    // One signal in all: setting the text, with nothing selected before, sent none.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(view.selectedText(), QStringLiteral("bb\ncc"));
    view.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("bb\ncc"));

    // Far along a long line: scrolled across to it.
    const qint64 end = view.find(QStringLiteral("end"), 0);
    // The x's start at 10, so END is at 3010, too far right for a view 300 pixels wide.
    view.select(end, 3);
    EXPECT_EQ(view.selectedText(), QStringLiteral("END"));
    EXPECT_GT(view.horizontalScrollBar()->value(), 0);

    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view.selectionStart(), 0);
    EXPECT_EQ(view.selectionLength(), view.length());
    // Emptied so that what is found there afterwards comes from Ctrl+C and not from copy() above.
    // The text is ASCII, so its size in characters equals the view's length.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().size(), view.length());
}

TEST(PlainTextView, SelectsWithTheMouse)
{
    PlainTextView view;
    view.resize(300, 200);
    view.show();
    view.setText(QStringLiteral("alpha\nbeta\ngamma"));
    QWidget *area = view.viewport();
    // Rows are hit at mid-height: line / 2 is row 0, line * 3 / 2 row 1, line * 5 / 2 row 2. An x
    // of 1 is the start of a row, and 250 lies past the end of "gamma".
    const int line = QFontMetrics(view.font()).lineSpacing();
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
                          Qt::KeyboardModifiers keys = {}) {
        QMouseEvent event(type, at, area->mapToGlobal(at), Qt::LeftButton, buttons, keys);
        QApplication::sendEvent(area, &event);
    };
    send(QEvent::MouseButtonPress, QPoint(1, line / 2), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(250, line * 5 / 2), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(250, line * 5 / 2), Qt::NoButton);
    EXPECT_EQ(view.selectedText(), QStringLiteral("alpha\nbeta\ngamma"));
    // Shift-click moves the far end, the press point stays.
    send(QEvent::MouseButtonPress, QPoint(1, line * 3 / 2), Qt::LeftButton, Qt::ShiftModifier);
    send(QEvent::MouseButtonRelease, QPoint(1, line * 3 / 2), Qt::NoButton, Qt::ShiftModifier);
    // The press point is still offset 0 and row 1 starts at 6, after "alpha" and its line feed.
    EXPECT_EQ(view.selectedText(), QStringLiteral("alpha\n"));
}

TEST(PlainTextView, KeysScroll)
{
    PlainTextView view;
    view.resize(300, 200);
    view.show();
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    view.setText(text);
    QScrollBar *bar = view.verticalScrollBar();
    QTest::keyClick(&view, Qt::Key_Down);
    // Each step starts from where the last one left the bar. Down moves the view by a line, not a
    // cursor.
    EXPECT_EQ(bar->value(), 1);
    QTest::keyClick(&view, Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), 1 + bar->pageStep());
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(bar->maximum() + bar->pageStep(), 1000);
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0);
}

// ---- painting -------------------------------------------------------------------

QImage painted(PlainTextView &view, const QString &text)
{
    view.setText(text);
    return view.viewport()->grab().toImage();
}

TEST(PlainTextView, PaintsInItsColoursWithTabsOfEight)
{
    PlainTextView view;
    view.setFrameStyle(0);
    view.resize(300, 100);
    view.setBackgroundColor(Qt::yellow);
    view.setTextColor(Qt::blue);
    view.show();
    const QImage tabbed = painted(view, QStringLiteral("a\tb\n12345678\tc"));
    // A tab runs to the next multiple of eight: after "a" it is worth seven spaces, after eight
    // digits a full eight. Both pictures must match pixel for pixel.
    EXPECT_EQ(tabbed, painted(view, QStringLiteral("a       b\n12345678        c")));
    EXPECT_EQ(tabbed.pixelColor(tabbed.width() - 1, tabbed.height() - 1), QColor(Qt::yellow));
    int bluish = 0; // glyph edges are blended with the yellow
    for (int y = 0; y < tabbed.height(); ++y) {
        for (int x = 0; x < tabbed.width(); ++x) {
            const QColor c = tabbed.pixelColor(x, y);
            // Adds one for a pixel clearly nearer blue: plain yellow has blue 255 below red, pure
            // blue 255 above it.
            bluish += c.blue() > c.red() + 100;
        }
    }
    EXPECT_GT(bluish, 10);

    view.select(0, 1);
    const QImage selected = view.viewport()->grab().toImage();
    const QColor highlight = view.palette().color(QPalette::Highlight);
    // The pixel lies in the cell of the first character, which is selected. The last check makes
    // sure it wasn't in the highlight colour before.
    EXPECT_EQ(selected.pixelColor(4, 1), highlight);
    EXPECT_NE(tabbed.pixelColor(4, 1), highlight);
}

} // namespace
