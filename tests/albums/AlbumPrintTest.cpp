/*
 * Prints albums through the print dialog into a PDF, then reads the page back with the command
 * line programs pdftotext and pdfimages. The fixture's print() runs that whole path: dialog,
 * printer, file, then text lines with their positions in inches and, on request, a picture count
 * per page. The tests write a store first, build the dialog on it, choose picture sheet or report,
 * and look lines up with find() or exact(). A last test checks on its own how descriptions are cut
 * into pieces.
 */
#include "ScratchHome.h"
#include "albums/AlbumPrintPages.h"
#include "albums/TORPrint1.h"
#include "core/AlbumStore.h"

#include <QComboBox>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <map>

namespace {

// The words pdftotext finds on each page, joined into lines by their top.
struct Line
{
    double xInches;
    double yInches;
    QString text;
};
using PdfPages = std::vector<std::vector<Line>>;

// Walks the page and word tags in document order: a page tag opens a new group, and the words
// after it are gathered into lines there. An empty result means no page was found, so callers
// assert the page count before indexing.
PdfPages readPdfText(const QString &pdf)
{
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(run.waitForFinished(30000));
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    PdfPages pages;
    static const QRegularExpression token(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    // Points at the group of the current page. Growing the vector can move its elements, so the
    // pointer is taken afresh after each emplace_back; it is null until the first page tag, which
    // precedes the words.
    std::map<long, Line> *lines = nullptr;
    std::vector<std::map<long, Line>> grouped;
    for (const QRegularExpressionMatch &m : token.globalMatch(html)) {
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            grouped.emplace_back();
            lines = &grouped.back();
            continue;
        }
        // The tool reports points, 72 to the inch: a yMin of 111.6 becomes 1.55.
        const double x = m.captured(1).toDouble() / 72, y = m.captured(2).toDouble() / 72;
        // Words whose tops round to the same hundredth of an inch share a line, so 1.55 gives key
        // 155. The first word sets the line's position and later ones are appended after a blank.
        Line &line = (*lines)[std::lround(y * 100)];
        if (line.text.isEmpty())
            line = {x, y, m.captured(3)};
        else
            line.text += QLatin1Char(' ') + m.captured(3);
    }
    for (const auto &page : grouped) {
        pages.emplace_back();
        // The map iterates by rising key, which puts the lines in order from top to bottom.
        for (const auto &[key, line] : page)
            pages.back().push_back(line);
    }
    return pages;
}

// Pictures on each page (pdfimages -list: one row per image, page first).
std::vector<int> imagesPerPage(const QString &pdf, size_t pageCount)
{
    QProcess run;
    run.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    EXPECT_TRUE(run.waitForFinished(30000));
    std::vector<int> counts(pageCount, 0);
    const QStringList rows = QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The first two rows are the column titles and the ruler below them.
    for (const QString &row : rows.mid(2)) {
        // The columns are padded with blanks; simplified() strips them so that the first field is
        // the page number. An empty row converts to 0 and falls out at the range check below.
        const int page = row.simplified().section(QLatin1Char(' '), 0, 0).toInt();
        if (page >= 1 && size_t(page) <= pageCount)
            ++counts[size_t(page - 1)];
    }
    return counts;
}

// Returns the topmost line containing the text, or null. The pointer leads into the caller's page,
// so the PdfPages must outlive it.
const Line *find(const std::vector<Line> &page, const QString &text)
{
    for (const Line &line : page)
        if (line.text.contains(text))
            return &line;
    return nullptr;
}

// Needs the whole line to match, for labels and rules that could also occur inside a longer line.
const Line *exact(const std::vector<Line> &page, const QString &text)
{
    for (const Line &line : page)
        if (line.text == text)
            return &line;
    return nullptr;
}

class AlbumPrint : public ScratchHome
{
protected:
    // A PDF of the dialog's choice, positions on the page being the layout's.
    PdfPages print(TORPrint1 &dialog, std::vector<int> *images = nullptr)
    {
        const QString pdf = path("out.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(150);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        // Full page puts the origin at the paper's corner instead of the printable area's, so
        // layout inches and the inches read from the PDF have the same zero.
        printer.setFullPage(true);
        EXPECT_TRUE(dialog.PrintTo(&printer));
        // The PDF is read while the printer object still exists, so PrintTo must have ended its
        // painting by the time it returns.
        PdfPages pages = readPdfText(pdf);
        if (images)
            *images = imagesPerPage(pdf, pages.size());
        return pages;
    }
    QString picture(const QString &name)
    {
        QImage img(120, 80, QImage::Format_RGB32);
        // The remainder keeps the hue within 0 to 359, and differing names usually get differing
        // colours.
        img.fill(QColor::fromHsv(int(qHash(name) % 360), 200, 200));
        EXPECT_TRUE(img.save(path(name)));
        return path(name);
    }
};

TEST_F(AlbumPrint, PictureSheetHoldsThreePicturesAPageAndNamesWhatItCannotPrint)
{
    TAlbumList album{{"Trip", " ", "summer", "A"}, {}};
    for (int i = 1; i <= 4; ++i) {
        const QString name = QStringLiteral("p%1.jpg").arg(i);
        album.entries << TORRec{name, picture(name), QStringLiteral("about %1").arg(i), "A"};
    }
    // The file does not exist. The entry must still appear on the sheet, as a message with its
    // path, without adding to the picture count.
    album.entries << TORRec{"gone.jpg", "/nowhere/g.jpg", "lost", "A"};
    ASSERT_TRUE(albumstore::write(home(), {{album}}));

    // The store has to be written first: the album box is already filled when the constructor
    // returns.
    TORPrint1 dialog(home());
    ASSERT_EQ(dialog.CMBALBUMS->currentText(), "Trip");
    std::vector<int> images;
    const PdfPages pages = print(dialog, &images);
    ASSERT_EQ(pages.size(), 2u);
    // Four loadable pictures at three to a page give 3 and 1; the missing one adds nothing.
    EXPECT_EQ(images, (std::vector<int>{3, 1}));
    for (size_t p = 0; p < pages.size(); ++p) {
        const Line *number = find(pages[p], QStringLiteral("Page No.:"));
        ASSERT_NE(number, nullptr);
        // The number is the last word on its line, and pages count from 1 while p counts from 0.
        EXPECT_TRUE(number->text.endsWith(QString::number(p + 1))) << number->text.toStdString();
        EXPECT_NE(find(pages[p], QStringLiteral("Pictures in Photo Album - Trip")), nullptr);
    }
    for (const char *name : {"p1.jpg", "p2.jpg", "p3.jpg"})
        EXPECT_NE(find(pages[0], QString::fromLatin1(name)), nullptr) << name;
    EXPECT_NE(find(pages[1], QStringLiteral("p4.jpg")), nullptr);
    EXPECT_NE(find(pages[1], QStringLiteral("Cannot Print Image - /nowhere/g.jpg")), nullptr);
    // The fourth picture starts the second page at the body's top.
    EXPECT_NEAR(find(pages[1], QStringLiteral("p4.jpg"))->yInches, 1.25, 0.1);
}

TEST_F(AlbumPrint, ReportBreaksBeforeALineBelowNinePointThreeInches)
{
    TAlbumList album{{"Big", " ", "many", "A"}, {}};
    // Padding to two digits gives e00 to e39, so no entry name is contained in another and find()
    // cannot hit the wrong one.
    for (int i = 0; i < 40; ++i)
        album.entries << TORRec{QStringLiteral("e%1").arg(i, 2, 10, QLatin1Char('0')), "/x/e.jpg", "d", "A"};
    ASSERT_TRUE(albumstore::write(home(), {{album}}));

    TORPrint1 dialog(home());
    // Switches from the picture sheet to the report, which covers the whole store and therefore
    // disables the album choice.
    dialog.RDOPTION1->setChecked(true);
    EXPECT_FALSE(dialog.CMBALBUMS->isEnabled());
    const PdfPages pages = print(dialog);
    ASSERT_EQ(pages.size(), 2u);
    // Lines from 1.55 in every 0.3 in: the one at 9.5 in still starts above
    // the break, the next goes over.
    const Line *last = find(pages[0], QStringLiteral("e24"));
    ASSERT_NE(last, nullptr);
    EXPECT_NEAR(last->yInches, 9.5, 0.1);
    EXPECT_EQ(find(pages[0], QStringLiteral("e25")), nullptr);
    const Line *first = find(pages[1], QStringLiteral("e25"));
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->yInches, 1.55, 0.1);
    for (size_t p = 0; p < pages.size(); ++p) {
        const Line *number = find(pages[p], QStringLiteral("Page No.:"));
        ASSERT_NE(number, nullptr);
        EXPECT_TRUE(number->text.endsWith(QString::number(p + 1)));
        EXPECT_NE(find(pages[p], QStringLiteral("Photo Album / Play List")), nullptr);
    }
    // A category may fall on either side of the page break, so both pages are searched. The match
    // is exact so that the report's own title cannot count as a category.
    for (const char *category : {"Photo Albums", "Video Play Lists", "Music Play Lists"})
        EXPECT_TRUE(exact(pages[0], QString::fromLatin1(category)) ||
                    exact(pages[1], QString::fromLatin1(category)))
            << category;
}

TEST_F(AlbumPrint, EmptyStoreReportIsOnePageOfTheThreeCategories)
{
    TORPrint1 dialog(home());
    EXPECT_EQ(dialog.CMBALBUMS->count(), 0);
    dialog.RDOPTION1->setChecked(true);
    const PdfPages pages = print(dialog);
    ASSERT_EQ(pages.size(), 1u);
    const Line *photo = exact(pages[0], QStringLiteral("Photo Albums"));
    ASSERT_NE(photo, nullptr);
    EXPECT_NEAR(photo->yInches, 1.55, 0.1);
    // Its rule: as long as the label and six more, 0.15 in below it.
    const Line *rule = exact(pages[0], QString(18, QLatin1Char('-')));
    ASSERT_NE(rule, nullptr);
    // The tolerance is smaller than the 0.15 in step, so a rule printed at the label's own height
    // would fail.
    EXPECT_NEAR(rule->yInches, 1.70, 0.1);
}

TEST(DescriptionPieces, CutAtBlanksNearEachFortiethCharacter)
{
    struct Case
    {
        QString text;
        QStringList pieces;
    };
    const QString forty = QString(40, QLatin1Char('a'));
    // The last text has its blanks at indexes 40, 80 and 121, so one call has to cut three times
    // and drop the blank at each cut.
    const Case cases[] = {
        {QStringLiteral("short one"), {QStringLiteral("short one")}},
        {forty, {forty}},
        // The blank at the 40th character is the cut and is not printed.
        {QString(39, QLatin1Char('a')) + QStringLiteral(" tail"),
         {QString(39, QLatin1Char('a')), QStringLiteral("tail")}},
        // The first blank at or after the mark.
        {forty + QStringLiteral("bc de"), {forty + QStringLiteral("bc"), QStringLiteral("de")}},
        // No blank within 20 characters past the mark: cut there.
        {QString(70, QLatin1Char('x')), {QString(60, QLatin1Char('x')), QString(10, QLatin1Char('x'))}},
        // Marks every 40 characters.
        {forty + QLatin1Char(' ') + QString(39, QLatin1Char('b')) + QLatin1Char(' ') + forty +
             QStringLiteral(" z"),
         {forty, QString(39, QLatin1Char('b')), forty, QStringLiteral("z")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(albumprint::cutDescription(c.text), c.pieces) << c.text.toStdString();
}

} // namespace
