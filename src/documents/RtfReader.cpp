// A small RTF reader: enough of the format to show letters, notes and the
// RTF that other programs save (paragraphs, the common character and
// paragraph formatting, fonts, colours, code pages), skipping pictures,
// objects and the other destinations that hold no body text.
//
// It reads the bytes once, front to back, so its time grows with the size
// of the file alone. Text is gathered into runs of equal formatting and
// handed to the document a run at a time. Hostile input is met with limits
// instead of trust: group nesting past kMaxDepth is skipped as a whole,
// numeric parameters are clamped, \bin lengths are cut to the data left,
// font and colour tables and the number of paragraphs have a ceiling, and a
// file that ends early simply ends the document there.

#include "OfficeText.h"

#include <QColor>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumora::documents {

namespace {

constexpr int kMaxDepth = 256;
constexpr int kMaxWordLength = 32;
constexpr int kMaxParamDigits = 10;
constexpr int kDefaultCodePage = 1252;
// Far more paragraphs than real documents hold.
constexpr int kMaxParagraphs = 1'000'000;
// Font and colour tables hold a few hundred entries at most; more are dropped.
constexpr std::size_t kMaxTableEntries = 4096;
// Twips (1/1440 inch) to the document's pixels at 96 per inch.
constexpr double kTwipsPerPixel = 15.0;

// Where the text of the current group goes.
enum class Destination
{
    Body,       // the document
    FontTable,  // font numbers and face names
    ColorTable, // \red \green \blue entries
    Skip        // pictures, objects, headers, metadata: dropped
};

struct CharProps
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    int halfPoints = 0; // 0: the document's own size
    int font = -1;      // -1: the default font (\deff)
    int foreground = 0; // colour table index, 0: automatic
    int background = 0;

    bool operator==(const CharProps &) const = default;
};

struct ParaProps
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftTwips = 0;
    int rightTwips = 0;
    int firstTwips = 0;

    bool operator==(const ParaProps &) const = default;
};

struct GroupState
{
    CharProps chars;
    ParaProps para;
    Destination destination = Destination::Body;
    int unicodeSkip = 1; // \ucN: characters after \uN that stand in for it
};

struct FontEntry
{
    QString name;
    int codePage = 0; // 0: the document's code page
};

// \fcharsetN to the Windows code page its text is written in.
int codePageOfCharset(int charset)
{
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    default:
        return 0;
    }
}

// What a control word does. Looked up once per word in a hash table, as a
// file may hold millions of them.
enum class Action
{
    Unknown,
    Bin,
    Unicode,
    UnicodeSkip,
    FontTable,
    ColorTable,
    SkipDestination, // a destination whose contents are never body text
    Font,
    FontCharset,
    FontCodePage,
    Red,
    Green,
    Blue,
    AnsiCodePage,
    Mac,
    Pc,
    Pca,
    DefaultFont,
    Paragraph,
    Symbol, // a character, given in the table
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Hidden,
    FontSize,
    Foreground,
    Background,
    ParagraphDefaults,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstIndent
};

struct WordInfo
{
    Action action = Action::Unknown;
    char16_t symbol = 0;
};

WordInfo lookUp(QByteArrayView word)
{
    static const std::unordered_map<std::string_view, WordInfo> kWords = [] {
        std::unordered_map<std::string_view, WordInfo> words = {
            {"bin", {Action::Bin}},
            {"u", {Action::Unicode}},
            {"uc", {Action::UnicodeSkip}},
            {"fonttbl", {Action::FontTable}},
            {"colortbl", {Action::ColorTable}},
            {"f", {Action::Font}},
            {"fcharset", {Action::FontCharset}},
            {"cpg", {Action::FontCodePage}},
            {"red", {Action::Red}},
            {"green", {Action::Green}},
            {"blue", {Action::Blue}},
            {"ansicpg", {Action::AnsiCodePage}},
            {"mac", {Action::Mac}},
            {"pc", {Action::Pc}},
            {"pca", {Action::Pca}},
            {"deff", {Action::DefaultFont}},
            {"par", {Action::Paragraph}},
            {"sect", {Action::Paragraph}},
            {"page", {Action::Paragraph}},
            {"row", {Action::Paragraph}},
            {"line", {Action::Symbol, QChar::LineSeparator}},
            {"tab", {Action::Symbol, u'\t'}},
            {"cell", {Action::Symbol, u'\t'}},
            {"nestcell", {Action::Symbol, u'\t'}},
            {"emdash", {Action::Symbol, u'\u2014'}},
            {"endash", {Action::Symbol, u'\u2013'}},
            {"emspace", {Action::Symbol, u' '}},
            {"enspace", {Action::Symbol, u' '}},
            {"qmspace", {Action::Symbol, u' '}},
            {"bullet", {Action::Symbol, u'\u2022'}},
            {"lquote", {Action::Symbol, u'\u2018'}},
            {"rquote", {Action::Symbol, u'\u2019'}},
            {"ldblquote", {Action::Symbol, u'\u201C'}},
            {"rdblquote", {Action::Symbol, u'\u201D'}},
            {"plain", {Action::Plain}},
            {"b", {Action::Bold}},
            {"i", {Action::Italic}},
            {"ulnone", {Action::UnderlineNone}},
            {"v", {Action::Hidden}},
            {"fs", {Action::FontSize}},
            {"cf", {Action::Foreground}},
            {"highlight", {Action::Background}},
            {"cb", {Action::Background}},
            {"chcbpat", {Action::Background}},
            {"pard", {Action::ParagraphDefaults}},
            {"ql", {Action::AlignLeft}},
            {"qc", {Action::AlignCenter}},
            {"qr", {Action::AlignRight}},
            {"qj", {Action::AlignJustify}},
            {"li", {Action::LeftIndent}},
            {"ri", {Action::RightIndent}},
            {"fi", {Action::FirstIndent}},
        };
        for (const char *underline : {"ul", "uld", "uldb", "uldash", "ulw", "ulth", "ulwave"})
            words[underline] = {Action::Underline};
        for (const char *strike : {"strike", "striked"})
            words[strike] = {Action::Strike};
        for (const char *skipped : {"stylesheet", "info",       "pict",
                                    "object",     "header",     "headerl",
                                    "headerr",    "headerf",    "footer",
                                    "footerl",    "footerr",    "footerf",
                                    "footnote",   "annotation", "xe",
                                    "tc",         "txe",        "rxe",
                                    "private",    "listtable",  "listoverridetable",
                                    "revtbl",     "rsidtbl",    "filetbl",
                                    "themedata",  "datastore",  "nonshppict",
                                    "shpinst",    "fldinst",    "bkmkstart",
                                    "bkmkend",    "generator",  "latentstyles",
                                    "xmlnstbl",   "mmathPr",    "colorschememapping",
                                    "pgdsctbl",   "template",   "userprops",
                                    "docvar",     "atnid",      "atnauthor"})
            words[skipped] = {Action::SkipDestination};
        return words;
    }();
    const auto it = kWords.find(std::string_view(word.data(), std::size_t(word.size())));
    return it == kWords.end() ? WordInfo{} : it->second;
}

class RtfParser
{
public:
    RtfParser(const QByteArray &rtf, QTextDocument &document)
        : m_pos(rtf.constData()), m_end(rtf.constData() + rtf.size()), m_cursor(&document)
    {
    }

    void run();

private:
    void openGroup();
    void closeGroup();
    void controlWord();
    void controlSymbol();
    void applyWord(QByteArrayView word, bool hasParam, int param);
    void applyFontTableWord(Action action, int param);
    void applyColorTableWord(Action action, int param);
    void plainText();
    void addBytes(QByteArrayView bytes);
    void addUnicode(int code);
    void addText(QStringView text);
    void decodePendingBytes();
    void flushRun();
    void endParagraph();
    QTextBlockFormat blockFormat() const;
    void finishFontEntry();
    QStringDecoder *decoderFor(int codePage);
    int currentCodePage() const;
    bool skipsStandIn();

    const char *m_pos;
    const char *m_end;
    QTextCursor m_cursor;

    GroupState m_state;
    std::vector<GroupState> m_stack;
    int m_overflowDepth = 0; // groups past kMaxDepth, skipped whole
    bool m_nextIsIgnorable = false;
    int m_standInsLeft = 0; // stand-ins after \uN still to skip

    QByteArray m_pendingBytes; // text bytes not yet decoded
    int m_pendingCodePage = 0;
    QString m_run; // decoded text waiting for the document
    CharProps m_runProps;
    ParaProps m_blockProps; // the format of the document's last block
    bool m_blockFormatted = false;
    int m_paragraphs = 0;

    int m_codePage = kDefaultCodePage;
    int m_defaultFont = -1;
    std::map<int, FontEntry> m_fonts;
    int m_fontEntryNumber = -1;
    FontEntry m_fontEntry;
    QByteArray m_fontName;
    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    std::map<int, std::unique_ptr<QStringDecoder>> m_decoders;
};

void RtfParser::run()
{
    // One edit block for the whole document: outside one, every insertion
    // lays out its paragraph again to place the cursor, which grows with the
    // square of a paragraph's runs.
    m_cursor.beginEditBlock();
    // The opening brace of the outermost group.
    ++m_pos;
    m_stack.push_back(m_state);
    while (m_pos < m_end && !m_stack.empty()) {
        const char c = *m_pos;
        if (c == '{') {
            ++m_pos;
            openGroup();
        } else if (c == '}') {
            ++m_pos;
            closeGroup();
        } else if (m_overflowDepth > 0) {
            ++m_pos; // inside groups nested too deep: dropped, braces still counted
            if (c == '\\' && m_pos < m_end)
                ++m_pos; // an escaped brace does not count
        } else if (c == '\\') {
            ++m_pos;
            if (m_pos < m_end && ((*m_pos >= 'a' && *m_pos <= 'z') || (*m_pos >= 'A' && *m_pos <= 'Z')))
                controlWord();
            else
                controlSymbol();
        } else {
            plainText();
        }
    }
    decodePendingBytes();
    flushRun();
    m_cursor.setBlockFormat(blockFormat());
    m_cursor.endEditBlock();
}

void RtfParser::openGroup()
{
    m_standInsLeft = 0;
    if (m_overflowDepth > 0 || int(m_stack.size()) >= kMaxDepth) {
        ++m_overflowDepth;
        return;
    }
    m_stack.push_back(m_state);
    m_nextIsIgnorable = false;
}

void RtfParser::closeGroup()
{
    m_standInsLeft = 0;
    if (m_overflowDepth > 0) {
        --m_overflowDepth;
        return;
    }
    if (m_state.destination == Destination::FontTable)
        finishFontEntry();
    m_state = m_stack.back();
    m_stack.pop_back();
}

void RtfParser::controlWord()
{
    const char *start = m_pos;
    while (m_pos < m_end && ((*m_pos >= 'a' && *m_pos <= 'z') || (*m_pos >= 'A' && *m_pos <= 'Z')))
        ++m_pos;
    const QByteArrayView word(start, std::min<qsizetype>(m_pos - start, kMaxWordLength));
    bool negative = false;
    if (m_pos < m_end && *m_pos == '-' && m_pos + 1 < m_end && *(m_pos + 1) >= '0' && *(m_pos + 1) <= '9') {
        negative = true;
        ++m_pos;
    }
    bool hasParam = false;
    long long value = 0;
    int digits = 0;
    while (m_pos < m_end && *m_pos >= '0' && *m_pos <= '9') {
        // Digits past the limit are read and dropped, so a huge number is
        // one clamped parameter and not text.
        if (digits++ < kMaxParamDigits)
            value = value * 10 + (*m_pos - '0');
        hasParam = true;
        ++m_pos;
    }
    if (m_pos < m_end && *m_pos == ' ')
        ++m_pos;
    value = std::clamp<long long>(negative ? -value : value, -2147483647LL, 2147483647LL);
    applyWord(word, hasParam, int(value));
}

void RtfParser::controlSymbol()
{
    if (m_pos >= m_end)
        return;
    const char c = *m_pos++;
    if (c == '\'') {
        const auto hex = [](char h) {
            if (h >= '0' && h <= '9')
                return h - '0';
            if (h >= 'a' && h <= 'f')
                return h - 'a' + 10;
            if (h >= 'A' && h <= 'F')
                return h - 'A' + 10;
            return -1;
        };
        int value = 0;
        int digits = 0;
        for (; digits < 2 && m_pos < m_end && hex(*m_pos) >= 0; ++digits)
            value = value * 16 + hex(*m_pos++);
        if (skipsStandIn() || digits < 2)
            return;
        const char byte = char(value);
        addBytes(QByteArrayView(&byte, 1));
        return;
    }
    if (c == '*') {
        m_nextIsIgnorable = true;
        return;
    }
    if (skipsStandIn())
        return;
    switch (c) {
    case '\\':
    case '{':
    case '}':
        addBytes(QByteArrayView(&c, 1));
        break;
    case '~':
        addUnicode(0x00A0);
        break;
    case '_':
        addUnicode(0x2011);
        break;
    case '\n':
    case '\r':
        if (m_state.destination == Destination::Body)
            endParagraph();
        break;
    case '\t':
        addUnicode('\t');
        break;
    default: // \- (optional hyphen), \| and \: (index marks) show nothing
        break;
    }
}

// The stand-ins after \uN (one \ucN count of bytes, \'hh or control words)
// are dropped, as the Unicode character has been shown already.
bool RtfParser::skipsStandIn()
{
    if (m_standInsLeft <= 0)
        return false;
    --m_standInsLeft;
    return true;
}

void RtfParser::applyWord(QByteArrayView word, bool hasParam, int param)
{
    const bool ignorable = m_nextIsIgnorable;
    m_nextIsIgnorable = false;
    const WordInfo info = lookUp(word);

    if (info.action == Action::Bin) {
        // Binary data of `param` bytes follows; it is never text.
        const qsizetype left = m_end - m_pos;
        m_pos += std::clamp<qsizetype>(hasParam ? param : 0, 0, left);
        return;
    }
    if (info.action == Action::Unicode) {
        // Signed 16-bit, as the format was made for: -1 is U+FFFF.
        if (param >= -32768 && param <= 65535)
            addUnicode(param < 0 ? param + 65536 : param);
        m_standInsLeft = m_state.unicodeSkip;
        return;
    }
    if (skipsStandIn())
        return;
    if (info.action == Action::UnicodeSkip) {
        m_state.unicodeSkip = std::clamp(param, 0, 8);
        return;
    }

    // Destinations change where the rest of the group goes.
    if (m_state.destination == Destination::Skip)
        return;
    if (info.action == Action::FontTable) {
        m_state.destination = Destination::FontTable;
        m_fontEntryNumber = -1;
        m_fontName.clear();
        return;
    }
    if (info.action == Action::ColorTable) {
        m_state.destination = Destination::ColorTable;
        return;
    }
    if (ignorable || info.action == Action::SkipDestination) {
        m_state.destination = Destination::Skip;
        return;
    }
    if (m_state.destination == Destination::FontTable) {
        applyFontTableWord(info.action, param);
        return;
    }
    if (m_state.destination == Destination::ColorTable) {
        applyColorTableWord(info.action, param);
        return;
    }

    CharProps &chars = m_state.chars;
    ParaProps &para = m_state.para;
    const bool on = !hasParam || param != 0;
    const int twips = hasParam ? std::clamp(param, -31680, 31680) : 0; // within 22 inches
    switch (info.action) {
    case Action::AnsiCodePage:
        if (param > 0)
            m_codePage = param;
        break;
    case Action::Mac:
        m_codePage = 10000;
        break;
    case Action::Pc:
        m_codePage = 437;
        break;
    case Action::Pca:
        m_codePage = 850;
        break;
    case Action::DefaultFont:
        m_defaultFont = param;
        break;
    case Action::Paragraph:
        endParagraph();
        break;
    case Action::Symbol:
        addUnicode(info.symbol);
        break;
    case Action::Plain:
        chars = CharProps{};
        chars.halfPoints = 24;
        break;
    case Action::Bold:
        chars.bold = on;
        break;
    case Action::Italic:
        chars.italic = on;
        break;
    case Action::Underline:
        chars.underline = on;
        break;
    case Action::UnderlineNone:
        chars.underline = false;
        break;
    case Action::Strike:
        chars.strike = on;
        break;
    case Action::Hidden:
        chars.hidden = on;
        break;
    case Action::FontSize:
        chars.halfPoints = hasParam ? std::clamp(param, 2, 3276) : 24;
        break;
    case Action::Font:
        chars.font = std::max(param, -1);
        break;
    case Action::Foreground:
        chars.foreground = std::max(param, 0);
        break;
    case Action::Background:
        chars.background = std::max(param, 0);
        break;
    case Action::ParagraphDefaults:
        para = ParaProps{};
        break;
    case Action::AlignLeft:
        para.alignment = Qt::AlignLeft;
        break;
    case Action::AlignCenter:
        para.alignment = Qt::AlignHCenter;
        break;
    case Action::AlignRight:
        para.alignment = Qt::AlignRight;
        break;
    case Action::AlignJustify:
        para.alignment = Qt::AlignJustify;
        break;
    case Action::LeftIndent:
        para.leftTwips = twips;
        break;
    case Action::RightIndent:
        para.rightTwips = twips;
        break;
    case Action::FirstIndent:
        para.firstTwips = twips;
        break;
    default:
        break;
    }
}

void RtfParser::applyFontTableWord(Action action, int param)
{
    if (action == Action::Font) {
        finishFontEntry();
        m_fontEntryNumber = param;
        m_fontEntry = {};
    } else if (action == Action::FontCharset) {
        m_fontEntry.codePage = codePageOfCharset(param);
    } else if (action == Action::FontCodePage) {
        m_fontEntry.codePage = param;
    }
}

void RtfParser::applyColorTableWord(Action action, int param)
{
    const int channel = std::clamp(param, 0, 255);
    if (action == Action::Red)
        m_red = channel;
    else if (action == Action::Green)
        m_green = channel;
    else if (action == Action::Blue)
        m_blue = channel;
    else
        return;
    m_colorSet = true;
}

void RtfParser::plainText()
{
    // A stretch of ordinary bytes up to the next control character.
    const char *start = m_pos;
    while (m_pos < m_end && *m_pos != '\\' && *m_pos != '{' && *m_pos != '}')
        ++m_pos;
    const char *p = start;
    for (; p < m_pos && m_standInsLeft > 0; ++p) {
        if (*p != '\r' && *p != '\n')
            --m_standInsLeft;
    }
    // Line ends in RTF source are not text; a literal tab is one.
    const char *bytes = p;
    for (; p < m_pos; ++p) {
        if (static_cast<unsigned char>(*p) >= 0x20)
            continue;
        addBytes(QByteArrayView(bytes, p - bytes));
        if (*p == '\t')
            addUnicode('\t');
        bytes = p + 1;
    }
    addBytes(QByteArrayView(bytes, m_pos - bytes));
}

int RtfParser::currentCodePage() const
{
    const int font = m_state.chars.font >= 0 ? m_state.chars.font : m_defaultFont;
    const auto it = m_fonts.find(font);
    if (it != m_fonts.end() && it->second.codePage > 0)
        return it->second.codePage;
    return m_codePage;
}

void RtfParser::addBytes(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    switch (m_state.destination) {
    case Destination::Skip:
        return;
    case Destination::FontTable:
        for (const char byte : bytes) {
            if (byte == ';')
                finishFontEntry();
            else
                m_fontName += byte;
        }
        return;
    case Destination::ColorTable:
        for (const char byte : bytes) {
            if (byte != ';')
                continue;
            if (m_colors.size() < kMaxTableEntries)
                m_colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
            m_red = m_green = m_blue = 0;
            m_colorSet = false;
        }
        return;
    case Destination::Body:
        break;
    }
    if (m_state.chars.hidden)
        return;
    const int codePage = currentCodePage();
    if (!m_pendingBytes.isEmpty() && codePage != m_pendingCodePage)
        decodePendingBytes();
    if (!(m_state.chars == m_runProps)) {
        decodePendingBytes();
        flushRun();
        m_runProps = m_state.chars;
    }
    m_pendingCodePage = codePage;
    m_pendingBytes += bytes;
}

void RtfParser::addUnicode(int code)
{
    if (m_state.destination != Destination::Body || m_state.chars.hidden)
        return;
    const QChar ch(char16_t(code & 0xFFFF));
    addText(QStringView(&ch, 1));
}

void RtfParser::addText(QStringView text)
{
    decodePendingBytes();
    if (!(m_state.chars == m_runProps)) {
        flushRun();
        m_runProps = m_state.chars;
    }
    m_run += text;
}

QStringDecoder *RtfParser::decoderFor(int codePage)
{
    auto it = m_decoders.find(codePage);
    if (it == m_decoders.end()) {
        QByteArray name =
            codePage == 10000 ? QByteArray("macintosh") : "windows-" + QByteArray::number(codePage);
        auto decoder = std::make_unique<QStringDecoder>(name.constData());
        if (!decoder->isValid())
            decoder = std::make_unique<QStringDecoder>(("cp" + QByteArray::number(codePage)).constData());
        if (!decoder->isValid())
            decoder = std::make_unique<QStringDecoder>(QStringDecoder::Latin1);
        it = m_decoders.emplace(codePage, std::move(decoder)).first;
    }
    return it->second.get();
}

void RtfParser::decodePendingBytes()
{
    if (m_pendingBytes.isEmpty())
        return;
    m_run += decoderFor(m_pendingCodePage)->decode(m_pendingBytes);
    m_pendingBytes.clear();
}

void RtfParser::flushRun()
{
    if (m_run.isEmpty())
        return;
    QTextCharFormat format;
    const CharProps &p = m_runProps;
    if (p.bold)
        format.setFontWeight(QFont::Bold);
    if (p.italic)
        format.setFontItalic(true);
    if (p.underline)
        format.setFontUnderline(true);
    if (p.strike)
        format.setFontStrikeOut(true);
    if (p.halfPoints > 0)
        format.setFontPointSize(p.halfPoints / 2.0);
    const auto font = m_fonts.find(p.font >= 0 ? p.font : m_defaultFont);
    if (font != m_fonts.end() && !font->second.name.isEmpty())
        format.setFontFamilies({font->second.name});
    const auto colorAt = [this](int index) {
        return index > 0 && index < int(m_colors.size()) ? m_colors[std::size_t(index)] : QColor();
    };
    if (const QColor fg = colorAt(p.foreground); fg.isValid())
        format.setForeground(fg);
    if (const QColor bg = colorAt(p.background); bg.isValid())
        format.setBackground(bg);
    m_cursor.insertText(m_run, format);
    m_run.clear();
}

void RtfParser::endParagraph()
{
    // Each paragraph costs the document a block of its own; a file of
    // nothing but \par would otherwise take gigabytes.
    if (++m_paragraphs >= kMaxParagraphs) {
        m_pos = m_end;
        return;
    }
    // A paragraph formatted like the one before it ends with a separator in
    // the text run: the document makes the block when the run is inserted,
    // which costs far less than a block of its own.
    if (m_blockFormatted && m_state.para == m_blockProps) {
        addText(QStringView(u"\u2029"));
        return;
    }
    decodePendingBytes();
    flushRun();
    const QTextBlockFormat block = blockFormat();
    m_cursor.setBlockFormat(block);
    m_cursor.insertBlock(block);
    m_blockProps = m_state.para;
    m_blockFormatted = true;
}

QTextBlockFormat RtfParser::blockFormat() const
{
    QTextBlockFormat block;
    block.setAlignment(m_state.para.alignment);
    block.setLeftMargin(m_state.para.leftTwips / kTwipsPerPixel);
    block.setRightMargin(m_state.para.rightTwips / kTwipsPerPixel);
    block.setTextIndent(m_state.para.firstTwips / kTwipsPerPixel);
    return block;
}

void RtfParser::finishFontEntry()
{
    if (m_fontEntryNumber >= 0) {
        // Face names are written in their own code page, or the document's.
        QStringDecoder *decoder = decoderFor(m_fontEntry.codePage > 0 ? m_fontEntry.codePage : m_codePage);
        m_fontEntry.name = QString(decoder->decode(m_fontName)).trimmed();
        if (m_fonts.size() < kMaxTableEntries || m_fonts.count(m_fontEntryNumber))
            m_fonts[m_fontEntryNumber] = m_fontEntry;
    }
    m_fontEntryNumber = -1;
    m_fontEntry = {};
    m_fontName.clear();
}

} // namespace

bool readRtf(const QByteArray &rtf, QTextDocument &document)
{
    if (!rtf.startsWith("{\\rtf"))
        return false;
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    RtfParser(rtf, document).run();
    document.setUndoRedoEnabled(undo);
    return true;
}

} // namespace lumora::documents
