// The help pages the program ships in data/Help: every page the topic index
// or the code asks for is there, every link and picture of every page leads
// to a shipped file and every picture shows in the help window, no page is a
// stub, and the table of contents reaches every page. Names are compared without regard to case, as the help
// window finds them.
#include "core/AppPaths.h"
#include "help/HelpTopics.h"
#include "help/TMDIChild9.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const QString kHelpDir = QStringLiteral(LUMORA_HELP_DIR);
const QString kSourceDir = QStringLiteral(LUMORA_SOURCE_DIR);

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool shipped(const QString &relative)
{
    return !AppPaths::findCaseInsensitive(kHelpDir, relative).isEmpty();
}

QStringList shippedPages()
{
    return QDir(kHelpDir).entryList({QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files);
}

// C++ source without its comments, so that examples in comments do not count
// as pages; string and character literals are kept whole.
QString withoutComments(const QString &code)
{
    QString out;
    out.reserve(code.size());
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        const QChar next = i + 1 < code.size() ? code[i + 1] : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            while (i < code.size() && code[i] != QLatin1Char('\n'))
                ++i;
            out += QLatin1Char('\n');
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = code.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? code.size() : end + 1;
            out += QLatin1Char(' ');
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            out += c;
            for (++i; i < code.size() && code[i] != c; ++i) {
                out += code[i];
                if (code[i] == QLatin1Char('\\') && i + 1 < code.size())
                    out += code[++i];
            }
            if (i < code.size())
                out += c;
        } else {
            out += c;
        }
    }
    return out;
}

// Every "....htm" string literal of the program's sources, by its file name:
// the topics of requestHelp calls and help buttons. Wildcard lists of the
// file kinds ("*.HTM;*.HTML") are no page.
QSet<QString> pagesNamedInCode()
{
    static const QRegularExpression literal(QStringLiteral(R"re("([^"*;]*\.htm)")re"),
                                            QRegularExpression::CaseInsensitiveOption);
    QSet<QString> pages;
    QDirIterator it(kSourceDir, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString code = withoutComments(readText(it.next()));
        for (auto m = literal.globalMatch(code); m.hasNext();) {
            const QString named = m.next().captured(1);
            pages.insert(named.mid(named.lastIndexOf(QLatin1Char('/')) + 1));
        }
    }
    return pages;
}

// The href and src values of a page, as written.
QStringList linksOf(const QString &html)
{
    static const QRegularExpression attribute(
        QStringLiteral(R"re(\b(?:href|src)\s*=\s*(?:"([^"]*)"|'([^']*)'))re"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList links;
    for (auto m = attribute.globalMatch(html); m.hasNext();) {
        const auto match = m.next();
        links << (match.hasCaptured(1) ? match.captured(1) : match.captured(2));
    }
    return links;
}

// A link's file below Help/, or empty for links that leave the help (web,
// mail) or stay on the page (#anchor).
QString linkedFile(const QString &link)
{
    const QUrl url(link);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto"))
        return QString();
    return url.path(QUrl::FullyDecoded);
}

TEST(ShippedPages, EveryPageOfTheTopicIndexIsShipped)
{
    for (const help::Topic &t : help::topics())
        EXPECT_TRUE(shipped(QString::fromLatin1(t.page).trimmed())) << t.title << " -> " << t.page;
}

TEST(ShippedPages, EveryPageTheProgramAsksForIsShipped)
{
    const QSet<QString> named = pagesNamedInCode();
    // The scan itself works: pages asked for by the options dialog, the
    // help buttons of the picture window and the main window's Help menu.
    for (const char *known : {"Setting Lumora Options.htm", "Editing Pictures and Images.htm", "Index.htm"})
        EXPECT_TRUE(named.contains(QString::fromLatin1(known))) << known;
    for (const QString &page : named)
        EXPECT_TRUE(shipped(page)) << page.toStdString();
}

TEST(ShippedPages, EveryLinkAndPictureLeadsToAShippedFile)
{
    const QStringList pages = shippedPages();
    ASSERT_GT(pages.size(), 50);
    int pictures = 0;
    for (const QString &page : pages) {
        for (const QString &link : linksOf(readText(kHelpDir + QLatin1Char('/') + page))) {
            const QString file = linkedFile(link);
            if (file.isEmpty())
                continue;
            EXPECT_TRUE(shipped(file)) << page.toStdString() << ": " << link.toStdString();
            if (file.startsWith(QLatin1String("images/"), Qt::CaseInsensitive))
                ++pictures;
        }
    }
    EXPECT_GT(pictures, 0) << "the pages show no screenshot";
}

// As the help window shows them: each picture of a page, resolved against the
// page on show, loads as a picture.
TEST(ShippedPages, EveryPictureShowsInTheHelpWindow)
{
    static const QRegularExpression image(QStringLiteral(R"re(<img\b[^>]*\bsrc\s*=\s*"([^"]*)")re"),
                                          QRegularExpression::CaseInsensitiveOption);
    HelpBrowser browser;
    for (const QString &page : shippedPages()) {
        const QString html = readText(kHelpDir + QLatin1Char('/') + page);
        if (!html.contains(QLatin1String("<img"), Qt::CaseInsensitive))
            continue;
        browser.setSource(QUrl::fromLocalFile(kHelpDir + QLatin1Char('/') + page));
        for (auto m = image.globalMatch(html); m.hasNext();) {
            const QString src = m.next().captured(1);
            const QVariant loaded = browser.document()->resource(QTextDocument::ImageResource, QUrl(src));
            QImage picture = loaded.value<QImage>();
            if (picture.isNull())
                picture = loaded.value<QPixmap>().toImage();
            if (picture.isNull())
                picture.loadFromData(loaded.toByteArray());
            EXPECT_FALSE(picture.isNull()) << page.toStdString() << ": " << src.toStdString();
        }
    }
}

TEST(ShippedPages, EveryPageHasRealTextATitleAndAWayBack)
{
    static const QRegularExpression stub(QStringLiteral(R"(\b(TODO|TBD|lorem|placeholder)\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression heading(QStringLiteral("<h1>[^<]+</h1>"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const QString &page : shippedPages()) {
        const QString html = readText(kHelpDir + QLatin1Char('/') + page);
        const QString text = QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
        EXPECT_GT(text.size(), 400) << page.toStdString() << " has only: " << text.toStdString();
        EXPECT_FALSE(stub.match(text).hasMatch()) << page.toStdString();
        EXPECT_TRUE(heading.match(html).hasMatch()) << page.toStdString() << " has no title";
        if (page.compare(QLatin1String("Index.htm"), Qt::CaseInsensitive) != 0) {
            const QStringList links = linksOf(html);
            EXPECT_TRUE(links.contains(QStringLiteral("Index.htm"), Qt::CaseInsensitive))
                << page.toStdString() << " does not lead back to the table of contents";
        }
    }
}

TEST(ShippedPages, TheTableOfContentsLeadsToEveryPage)
{
    QSet<QString> listed;
    for (const QString &link : linksOf(readText(kHelpDir + QStringLiteral("/Index.htm"))))
        listed.insert(linkedFile(link).toLower());
    for (const QString &page : shippedPages()) {
        if (page.compare(QLatin1String("Index.htm"), Qt::CaseInsensitive) != 0) {
            EXPECT_TRUE(listed.contains(page.toLower())) << page.toStdString() << " is not in Index.htm";
        }
    }
}

TEST(ShippedPages, EveryScreenshotIsShownAndSmall)
{
    QSet<QString> shown;
    for (const QString &page : shippedPages())
        for (const QString &link : linksOf(readText(kHelpDir + QLatin1Char('/') + page)))
            shown.insert(linkedFile(link).toLower());
    const QFileInfoList pictures = QDir(kHelpDir + QStringLiteral("/images")).entryInfoList(QDir::Files);
    for (const QFileInfo &picture : pictures) {
        EXPECT_TRUE(shown.contains(QStringLiteral("images/") + picture.fileName().toLower()))
            << picture.fileName().toStdString() << " is shown by no page";
        EXPECT_LE(picture.size(), 160 * 1024) << picture.fileName().toStdString();
    }
}

} // namespace
