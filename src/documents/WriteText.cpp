// The Write reader. Everything in a Write file is addressed in 128-byte
// pages from its header: the text runs from byte 128 to fcMac, and the
// paragraph property pages (from pnPara on) describe the text in ranges,
// each pointing at a property record whose byte 16 marks a picture (bit 4,
// the paragraph's bytes are picture data) or a header or footer (bits 1-2).
//
// Nothing in the header is trusted: fcMac past the end of the file is cut
// to it, page numbers outside the file end the walk, and every record is
// read within its own page.

#include "WriteText.h"

#include <QStringDecoder>
#include <utility>
#include <vector>

namespace lumora::documents {

namespace {

constexpr int kPage = 128;
constexpr quint16 kWriteIdent = 0xBE31;        // 0137061 octal
constexpr quint16 kWriteIdentWithOle = 0xBE32; // 0137062 octal: holds OLE objects
constexpr quint16 kWordForWindows1 = 0xA59B;
constexpr quint16 kWordForWindows2 = 0xA5DB;
constexpr quint16 kWordForWindows2b = 0xA5DC;
constexpr int kMaxFodsPerPage = (kPage - 5) / 6;
constexpr quint8 kPictureBit = 0x10;
constexpr quint8 kRunningHeadBits = 0x06;

const char kCompoundFileMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

quint16 word16(const QByteArray &data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size())
        return 0;
    return quint16(quint8(data[at]) | (quint8(data[at + 1]) << 8));
}

quint32 word32(const QByteArray &data, qsizetype at)
{
    return quint32(word16(data, at)) | (quint32(word16(data, at + 2)) << 16);
}

using Range = std::pair<quint32, quint32>; // [from, to) in file offsets

// The ranges of text that are pictures or running heads.
std::vector<Range> hiddenParagraphs(const QByteArray &data, quint32 textEnd)
{
    std::vector<Range> hidden;
    const qsizetype pages = data.size() / kPage;
    const qsizetype firstPage = word16(data, 18); // pnPara
    qsizetype lastPage = word16(data, 20);        // pnFntb: the next section
    if (lastPage <= firstPage || lastPage > pages)
        lastPage = pages;
    quint32 covered = kPage;
    for (qsizetype pn = firstPage; pn > 0 && pn < lastPage && covered < textEnd; ++pn) {
        const qsizetype page = pn * kPage;
        quint32 from = std::max(word32(data, page), covered);
        const int fods = std::min<int>(quint8(data[page + kPage - 1]), kMaxFodsPerPage);
        for (int i = 0; i < fods; ++i) {
            const qsizetype fod = page + 4 + 6 * i;
            const quint32 to = word32(data, fod);
            const quint16 bfprop = word16(data, fod + 4);
            const qsizetype prop = 4 + qsizetype(bfprop); // within the page
            if (bfprop != 0xFFFF && prop + 17 < kPage - 1) {
                const int cch = quint8(data[page + prop]);
                const quint8 rhc = cch >= 17 ? quint8(data[page + prop + 17]) : 0;
                if ((rhc & (kPictureBit | kRunningHeadBits)) && to > from)
                    hidden.emplace_back(from, to);
            }
            from = std::max(from, to);
        }
        covered = std::max(covered, from);
    }
    return hidden;
}

QString textOf(const QByteArray &data, quint32 textEnd, const std::vector<Range> &hidden)
{
    QByteArray bytes;
    bytes.reserve(textEnd - kPage);
    auto skip = hidden.begin();
    for (quint32 at = kPage; at < textEnd; ++at) {
        while (skip != hidden.end() && skip->second <= at)
            ++skip;
        if (skip != hidden.end() && skip->first <= at) {
            at = std::min(skip->second, textEnd) - 1;
            continue;
        }
        const char c = data[at];
        switch (c) {
        case '\r':   // paragraphs end in CR LF; the LF stands for both
        case '\x01': // the page number of a running head
        case '\x1F': // an optional hyphen, shown only at a line's end
            break;
        case '\x0C': // a page break
            bytes += '\n';
            break;
        default:
            if (quint8(c) >= 0x20 || c == '\n' || c == '\t')
                bytes += c;
        }
    }
    QStringDecoder windows1252("windows-1252");
    QString text = windows1252.isValid() ? windows1252.decode(bytes) : QString::fromLatin1(bytes);
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

} // namespace

WriteFile readWriteFile(const QByteArray &data)
{
    WriteFile file;
    if (data.startsWith(QByteArrayView(kCompoundFileMagic, 8))) {
        file.kind = WriteFileKind::WordBinary;
        return file;
    }
    const quint16 ident = word16(data, 0);
    if (ident == kWordForWindows1 || ident == kWordForWindows2 || ident == kWordForWindows2b) {
        file.kind = WriteFileKind::WordBinary;
        return file;
    }
    if ((ident != kWriteIdent && ident != kWriteIdentWithOle) || data.size() < kPage || word16(data, 2) != 0)
        return file;
    // Word for MS-DOS leaves the page count of the header at zero.
    if (word16(data, 96) == 0) {
        file.kind = WriteFileKind::WordForDos;
        return file;
    }
    file.kind = WriteFileKind::Write;
    const quint32 textEnd = quint32(std::clamp<qint64>(word32(data, 14), kPage, data.size()));
    file.text = textOf(data, textEnd, hiddenParagraphs(data, textEnd));
    return file;
}

} // namespace lumora::documents
