// Office documents reduced to their text: ODT and DOCX archives made here,
// a Write file built byte by byte after its header layout (also fed to
// wps2text as a Works file), damaged files, and the notes shown when no
// converter is installed (PATH pointed at an empty folder).
#include "documents/OfficeText.h"
#include "ArchiveFixtures.h"
#include "CaseName.h"
#include "ScratchHome.h"

#include <QStandardPaths>
#include <QtEndian>

using namespace lumora::documents;

namespace {

class OfficeText : public ScratchHome
{
protected:
    // Writes the bytes exactly as given, with no line ends added, and returns the full path. The
    // file is closed when the function returns, so a caller can hand the path straight to the
    // extractor.
    QString write(const QString &name, const QByteArray &data)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path(name);
    }
};

// Lets the converters be looked for on an empty PATH for one test.
class EmptyPath
{
public:
    // The old value is saved before the body replaces it. PATH belongs to the whole process, so an
    // object of this class must not outlive its test.
    explicit EmptyPath(const QString &folder) : m_saved(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(folder));
    }
    // Runs also when a failed ASSERT leaves the test early, so later tests find their converters
    // again.
    ~EmptyPath() { qputenv("PATH", m_saved); }

private:
    QByteArray m_saved;
};

// Eight signature bytes and 504 filler bytes make 512: enough to be taken for a compound file, but
// with no document inside.
const QByteArray kCompoundFile = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\x01');

// ---- Write files ----------------------------------------------------------

struct WriteParagraph
{
    QByteArray text; // ending in CR LF
    quint8 rhc = 0;  // 0x10: a picture; 0x06: a header or footer
};

// Overwrites two bytes in place, low byte first on any machine. The range is not checked, so both
// bytes must already exist in data.
void put16(QByteArray &data, int at, quint16 v)
{
    qToLittleEndian(v, data.data() + at);
}

// As put16, but for four bytes.
void put32(QByteArray &data, int at, quint32 v)
{
    qToLittleEndian(v, data.data() + at);
}

// Header, text padded to its page, one page of paragraph formatting where
// each paragraph with an rhc gets its own property record.
QByteArray buildWriteFile(const std::vector<WriteParagraph> &paragraphs)
{
    QByteArray text;
    for (const WriteParagraph &p : paragraphs)
        text += p.text;
    // fcMac is the offset just past the text, counted from the start of the file. For kLetter the
    // text is 13 + 13 + 15 + 18 = 59 bytes, so fcMac is 187 and the formatting goes to page (187 +
    // 127) / 128 = 2, at byte 256.
    const int fcMac = 128 + int(text.size());
    const int pnPara = (fcMac + 127) / 128;
    QByteArray data(128, '\0');
    put16(data, 0, 0xBE31);
    put16(data, 4, 0xAB00);
    put32(data, 14, quint32(fcMac));
    put16(data, 18, quint16(pnPara));
    // These words and the one at byte 96 all name the page after the formatting, 3 for kLetter,
    // which is where the file ends. Nothing lies between them, so the other tables are empty.
    for (int word = 10; word <= 14; ++word)
        put16(data, word * 2, quint16(pnPara + 1));
    put16(data, 96, quint16(pnPara + 1));
    data += text;
    data.resize(pnPara * 128, '\0');

    QByteArray page(128, '\0');
    // The page opens with the offset where the text starts. Entries of six bytes follow from byte
    // 4: the end of a paragraph in four bytes, then the place of its property record in two, or
    // 0xFFFF for none.
    put32(page, 0, 128);
    int fc = 128;
    int fod = 4;
    // Entries grow up from byte 4 while records of 18 bytes fill the page from byte 64. That
    // leaves room for three records, and for ten entries before they run into the first record.
    // Longer test letters need another layout.
    int prop = 60; // property records from here on, counted from byte 4
    for (const WriteParagraph &p : paragraphs) {
        // fc is the end of the paragraph just added: 141, 154, 169 and 187 for kLetter. The last
        // one equals fcMac.
        fc += int(p.text.size());
        put32(page, fod, quint32(fc));
        put16(page, fod + 4, p.rhc ? quint16(prop) : 0xFFFF);
        if (p.rhc) {
            page[4 + prop] = 17; // record length: up to and including rhc
            page[4 + prop + 17] = char(p.rhc);
            prop += 18;
        }
        fod += 6;
        // The last byte of the page counts its entries.
        page[127] = char(page[127] + 1);
    }
    return data + page;
}

// Each paragraph tests one rule: a running head to drop, plain text, a picture to drop, and
// single-byte accents with a tab and an optional hyphen (0x1f) that must vanish. The picture needs
// its length of 15 spelled out, because its second byte is zero and would end a C string.
const std::vector<WriteParagraph> kLetter = {
    {"Page header\r\n", 0x06},
    {"Hello Write\r\n"},
    {QByteArray("\x88\x00PICTURE{}\x01\x02\r\n", 15), 0x10},
    {"Caf\xe9 na\xefve\tend\x1f!\r\n"},
};
// The line break after the last paragraph is not part of the expected text.
const QString kLetterText = QString::fromUtf8("Hello Write\nCafé naïve\tend!");

TEST_F(OfficeText, WriteFileLeavesOutPicturesAndRunningHeads)
{
    const ExtractedText got = extractOfficeText(write("letter.WRI", buildWriteFile(kLetter)));
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.text, kLetterText);
    EXPECT_EQ(got.note, "Only the text of this document is shown.");
}

// One way to spoil a good Write file and what must come of it. damage is a plain function pointer,
// so the lambdas in the table cannot capture anything. An empty textStart matches any text, which
// leaves only ok and the note to be checked.
struct BadWriteCase
{
    const char *label;
    void (*damage)(QByteArray &);
    bool ok;
    QString textStart; // what the text starts with, or the note contains when !ok
};

// GoogleTest finds this by its name and prints the label in messages instead of the raw bytes of
// the struct.
void PrintTo(const BadWriteCase &c, std::ostream *os)
{
    *os << c.label;
}

class BadWriteFile : public OfficeText, public ::testing::WithParamInterface<BadWriteCase>
{
};

TEST_P(BadWriteFile, IsReadAsFarAsItGoesOrRefused)
{
    // Built anew for each case, so the damage never adds up.
    QByteArray data = buildWriteFile(kLetter);
    GetParam().damage(data);
    const ExtractedText got = extractOfficeText(write("bad.wri", data));
    EXPECT_EQ(got.ok, GetParam().ok) << got.note.toStdString();
    if (GetParam().ok)
        EXPECT_EQ(got.text.left(GetParam().textStart.size()), GetParam().textStart);
    else
        EXPECT_TRUE(got.note.contains(GetParam().textStart)) << got.note.toStdString();
    // A note is due in both outcomes, also when text was recovered.
    EXPECT_FALSE(got.note.isEmpty());
}

// Without usable paragraph formatting the running head cannot be told from the letter, so those
// cases start with Page header. CutShort keeps 150 - 128 = 22 bytes of text, the head and Hello
// Wri, and loses the formatting page. RecordOutsideItsPage changes bytes 8 and 9 of that page,
// where the first paragraph's record is located. Fewer than 128 bytes, or a wrong first word, is
// refused.
const BadWriteCase kBadWrite[] = {
    {"TextEndPastTheFile", [](QByteArray &d) { put32(d, 14, 0x7FFFFFFF); }, true, "Hello Write"},
    {"TextEndInsideTheHeader", [](QByteArray &d) { put32(d, 14, 5); }, true, ""},
    {"ParagraphPagesOutsideTheFile", [](QByteArray &d) { put16(d, 18, 0xFFFF); }, true, "Page header"},
    {"TooManyFormattingRecords", [](QByteArray &d) { d[d.size() - 1] = char(0xFF); }, true, "Hello Write"},
    {"RecordOutsideItsPage", [](QByteArray &d) { put16(d, int(d.size()) - 128 + 4 + 4, 0x7FF0); }, true, ""},
    {"CutShort", [](QByteArray &d) { d.truncate(150); }, true, "Page header"},
    {"CutInsideTheHeader", [](QByteArray &d) { d.truncate(60); }, false, "Write"},
    {"NotWrite", [](QByteArray &d) { put16(d, 0, 0x1234); }, false, "Write"},
};

// The labels become test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BadWriteFile, ::testing::ValuesIn(kBadWrite),
                         [](const auto &c) { return std::string(c.param.label); });

// ---- converters -------------------------------------------------------------

TEST_F(OfficeText, WorksFileGoesThroughWps2text)
{
    if (QStandardPaths::findExecutable("wps2text").isEmpty())
        GTEST_SKIP() << "wps2text (libwps-tools) is not installed";
    // libwps reads Write files too, so the same bytes serve as a Works file.
    const ExtractedText got = extractOfficeText(write("letter.wps", buildWriteFile(kLetter)));
    ASSERT_TRUE(got.ok) << got.note.toStdString();
    // The layout is up to the converter, so only a piece of the text is looked for, and the
    // picture must be gone.
    EXPECT_TRUE(got.text.contains(QString::fromUtf8("Café naïve"))) << got.text.toStdString();
    EXPECT_FALSE(got.text.contains("PICTURE"));
}

TEST_F(OfficeText, DamagedWordFileSaysItCannotBeRead)
{
    if (QStandardPaths::findExecutable("antiword").isEmpty() &&
        QStandardPaths::findExecutable("catdoc").isEmpty())
        GTEST_SKIP() << "neither antiword nor catdoc is installed";
    // No Word document can be made on this machine; a broken one must fail
    // cleanly through whichever converter is there.
    const ExtractedText got = extractOfficeText(write("broken.doc", kCompoundFile));
    EXPECT_FALSE(got.ok);
    // Either converter may have run, so the note must not depend on which one it was.
    EXPECT_TRUE(got.note.startsWith("This file cannot be read as a Word document")) << got.note.toStdString();
}

TEST_F(OfficeText, PlainTextWithAWordNameIsShownAsItIs)
{
    // The extension promises Word but the compound file signature is missing, so the bytes are
    // taken as text. The single-byte accents are not valid UTF-8 and must still come out right,
    // with CR LF turned into LF.
    const ExtractedText got = extractOfficeText(write("notes.doc", "Dear Sir,\r\nthanks \xe9t\xe9"));
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.text, QString::fromUtf8("Dear Sir,\nthanks été"));
}

// The name serves twice, as the file to write, whose extension picks the note, and as the source
// of the test name.
struct MissingCase
{
    const char *name;
    QByteArray data;
    QString note; // a part of the note
};

void PrintTo(const MissingCase &c, std::ostream *os)
{
    *os << c.name;
}

class MissingConverter : public OfficeText, public ::testing::WithParamInterface<MissingCase>
{
};

TEST_P(MissingConverter, NoteSaysWhatToInstall)
{
    const QString file = write(GetParam().name, GetParam().data);
    ASSERT_TRUE(QDir().mkpath(path("empty-bin")));
    // Must be a named object: a temporary would put PATH back at the end of this line, before the
    // converters are looked for.
    const EmptyPath noTools(path("empty-bin"));
    const ExtractedText got = extractOfficeText(file);
    EXPECT_FALSE(got.ok);
    EXPECT_TRUE(got.text.isEmpty());
    EXPECT_TRUE(got.note.contains(GetParam().note)) << got.note.toStdString();
}

// compound.wri has a Write name but compound file content, and the content decides: it gets the
// Word advice. Messages have no converter to install, so their note only says that they cannot be
// shown.
const MissingCase kMissing[] = {
    {"report.doc", kCompoundFile, "Install antiword or catdoc"},
    {"compound.wri", kCompoundFile, "Install antiword or catdoc"},
    {"letter.wps", kCompoundFile, "Install libwps-tools to see the text of Works documents"},
    {"addresses.wdb", kCompoundFile, "Install libwps-tools to see the contents of Works databases"},
    {"mail.msg", kCompoundFile, "Outlook messages (MSG) cannot be shown here"},
};

// File names contain a dot, which a test name may not, hence the detour through caseName.
INSTANTIATE_TEST_SUITE_P(Cases, MissingConverter, ::testing::ValuesIn(kMissing),
                         [](const auto &c) { return lumora::testing::caseName(c.param.name); });

// ---- ODT and DOCX -----------------------------------------------------------

TEST_F(OfficeText, OpenDocumentParagraphsSpacesTabsAndBreaks)
{
    // Blanks and line ends inside a paragraph shrink to one space, while text:s adds real ones:
    // c="3" gives the three between a and b. The comment with its author is left out, the blank
    // after end is dropped, and the empty paragraph makes the empty line before Café.
    const QByteArray content = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
    xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:dc="http://purl.org/dc/elements/1.1/">
 <office:body>
  <office:text>
   <text:h text:outline-level="1">Title</text:h>
   <text:p>First   line
      continues<text:line-break/>second<text:tab/>tabbed</text:p>
   <text:p>a<text:s text:c="3"/>b<text:s/>c <office:annotation><dc:creator>Me</dc:creator><text:p>comment</text:p></office:annotation>end </text:p>
   <text:list><text:list-item><text:p>item</text:p></text:list-item></text:list>
   <text:p/>
   <text:p>Café</text:p>
  </office:text>
 </office:body>
</office:document-content>)";
    writeArchive(path("doc.odt"), {{"mimetype", "application/vnd.oasis.opendocument.text", true},
                                   {"META-INF/manifest.xml", "<manifest/>"},
                                   {"content.xml", content}});
    ASSERT_TRUE(isOfficeDocument(path("doc.odt")));
    const ExtractedText got = extractOfficeText(path("doc.odt"));
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.text,
              QString::fromUtf8("Title\nFirst line continues\nsecond\ttabbed\na   b c end\nitem\n\nCafé"));
    EXPECT_EQ(got.note, "Only the text of this document is shown.");
}

// The w:tab inside w:tabs only defines a tab stop, so a single tab may appear, after Hello.
// Deleted text is left out. The text box is stored twice, as Choice and as Fallback, and must come
// out once; the paragraph around it ends too, which gives the empty line after boxed. Each table
// cell becomes a line.
const QByteArray kWordBody = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"
    xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">
<w:body>
<w:p><w:pPr><w:tabs><w:tab w:val="left" w:pos="720"/></w:tabs></w:pPr><w:r><w:t>Hello</w:t></w:r><w:r><w:tab/><w:t xml:space="preserve"> world </w:t></w:r></w:p>
<w:p><w:r><w:t>line</w:t><w:br/><w:t>break</w:t></w:r><w:del><w:r><w:delText>gone</w:delText></w:r></w:del></w:p>
<w:p><w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><w:txbxContent><w:p><w:r><w:t>boxed</w:t></w:r></w:p></w:txbxContent></w:drawing></mc:Choice><mc:Fallback><w:pict><w:txbxContent><w:p><w:r><w:t>boxed</w:t></w:r></w:p></w:txbxContent></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>
<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell 1</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>Ünïcode</w:t></w:r></w:p></w:tc></w:tr></w:tbl>
<w:sectPr/>
</w:body>
</w:document>)";

TEST_F(OfficeText, WordXmlRunsTabsBreaksAndTablesOnce)
{
    // The glossary part comes first and has the same file name, so the text must be looked up by
    // its full path in the archive.
    writeArchive(path("doc.DOCX"), {{"[Content_Types].xml", "<Types/>"},
                                    {"word/glossary/document.xml", "<w:document>decoy</w:document>"},
                                    {"word/document.xml", kWordBody},
                                    {"word/styles.xml", "<w:styles/>"}});
    const ExtractedText got = extractOfficeText(path("doc.DOCX"));
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.text, QString::fromUtf8("Hello\t world \nline\nbreak\nboxed\n\ncell 1\nÜnïcode"));
}

TEST_F(OfficeText, DamagedArchivesAndXml)
{
    // Begins with the ZIP signature, so the failure shows up only when the archive is read.
    write("garbage.docx", "PK\x03\x04 not really a zip");
    EXPECT_EQ(extractOfficeText(path("garbage.docx")).note,
              "This file cannot be read as a Word (DOCX) document: it is damaged or a file of another kind.");
    // A sound archive with the right type but no content.xml holds nothing to show.
    writeArchive(path("empty.odt"), {{"mimetype", "application/vnd.oasis.opendocument.text"}});
    const ExtractedText noContent = extractOfficeText(path("empty.odt"));
    EXPECT_FALSE(noContent.ok);
    EXPECT_TRUE(noContent.note.contains("OpenDocument"));

    // The XML stops right after the word line. What was read before the break is kept and ok stays
    // true, and only the note speaks of damage.
    writeArchive(path("cut.docx"), {{"word/document.xml", kWordBody.left(kWordBody.indexOf("<w:br/>"))}});
    const ExtractedText cut = extractOfficeText(path("cut.docx"));
    EXPECT_TRUE(cut.ok);
    EXPECT_TRUE(cut.text.startsWith("Hello\t world \nline")) << cut.text.toStdString();
    EXPECT_TRUE(cut.note.contains("damaged"));

    const ExtractedText missing = extractOfficeText(path("nowhere.odt"));
    EXPECT_FALSE(missing.ok);
    // A file that is not there gets its own wording, not the one for damage.
    EXPECT_TRUE(missing.note.startsWith("This document cannot be opened"));
}

TEST(OfficeDocument, KnownByExtensionInAnyCase)
{
    // The names alone are judged, as none of these files exists. Below, docx without a dot has no
    // extension, and in j.odt.bak only the last one counts.
    for (const char *name : {"a.ODT", "b.docx", "c.Doc", "d.wps", "e.WRI", "f.wdb", "g.msg"})
        EXPECT_TRUE(isOfficeDocument(name)) << name;
    for (const char *name : {"h.txt", "i.rtf", "docx", "j.odt.bak", "k.pdf"})
        EXPECT_FALSE(isOfficeDocument(name)) << name;
}

} // namespace
