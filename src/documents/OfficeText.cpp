// Office documents as text. ODT, DOCX and Write are read here; the binary
// Word and Works formats go to the converters Debian packages (antiword,
// catdoc, wps2text, wks2text), looked up on PATH when a file is opened so
// that installing one takes effect without a restart.

#include "OfficeText.h"

#include "OfficeXmlText.h"
#include "WriteText.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>

namespace lumora::documents {

namespace {

// Chosen from the suffix alone. For Word and Write this only sets how much is read and what
// happens to unknown content; wordOrWrite then decides by the bytes.
enum class Kind
{
    None,
    OpenDocument,
    WordXml,
    Word,
    Works,
    WorksDatabase,
    Write,
    OutlookMessage
};

// Text past this many characters is cut (about 64 MB as UTF-16).
constexpr qsizetype kMaxChars = qsizetype(32) << 20;
// In bytes, and tested after each read, so the output can pass it for a moment before runTool cuts
// it back.
constexpr qint64 kMaxToolOutput = qint64(64) << 20;
constexpr int kToolTimeLimitMs = 20000;
// Write files address their pages with 16-bit numbers: none is bigger.
constexpr qint64 kMaxWriteFile = qint64(65536) * 128;
constexpr qint64 kMaxStderr = 4096;

const QString kNoteTextOnly = QStringLiteral("Only the text of this document is shown.");
const QString kNoteCut = QStringLiteral(
    "Only the text of this document is shown, and only its beginning: the document is very long.");
const QString kNoteDamaged =
    QStringLiteral("Only the text of this document is shown, up to a damaged part where reading stopped.");
const QString kNoteNoText = QStringLiteral("This document holds no text.");
const QString kNoteTooSlow = QStringLiteral("Reading this document took too long and was stopped.");
const QString kNoteNoWordReader = QStringLiteral(
    "No reader for Word documents was found. Install antiword or catdoc to see the text of Word documents.");
const QString kNoteNoWorksReader = QStringLiteral(
    "No reader for Works documents was found. Install libwps-tools to see the text of Works documents.");
const QString kNoteNoDatabaseReader = QStringLiteral(
    "No reader for Works databases was found. Install libwps-tools to see the contents of Works databases.");
const QString kNoteNoMessageReader =
    QStringLiteral("Outlook messages (MSG) cannot be shown here: there is no reader for them.");

// Only the part after the last dot counts, in either case: "Report.old.DOC" is Word.
Kind kindOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"odt")
        return Kind::OpenDocument;
    if (suffix == u"docx")
        return Kind::WordXml;
    if (suffix == u"doc")
        return Kind::Word;
    if (suffix == u"wps")
        return Kind::Works;
    if (suffix == u"wdb")
        return Kind::WorksDatabase;
    if (suffix == u"wri")
        return Kind::Write;
    if (suffix == u"msg")
        return Kind::OutlookMessage;
    return Kind::None;
}

ExtractedText failed(const QString &note)
{
    return {false, {}, note};
}

// Wraps text that was read, with the note that fits it. Blank text gets the "no text" note unless
// the file was damaged, since then text may have been lost. When a text is both cut and damaged,
// the note about the cut wins.
ExtractedText shown(QString text, bool cut = false, bool damaged = false)
{
    if (text.trimmed().isEmpty() && !damaged)
        return {true, {}, kNoteNoText};
    return {true, std::move(text), cut ? kNoteCut : damaged ? kNoteDamaged : kNoteTextOnly};
}

QString notReadable(const QString &what)
{
    return QStringLiteral("This file cannot be read as %1: it is damaged or a file of another kind.")
        .arg(what);
}

// ---- converters ---------------------------------------------------------

struct ToolRun
{
    // Separates a tool that ran and failed from one that could not be launched; convert names only
    // the first sort in its note.
    bool started = false;
    bool finished = false; // ran to its end and exited with 0
    bool timedOut = false;
    bool cut = false;
    QString text;
    QString error; // the first line it wrote to standard error
};

// Runs one converter to its end, to the output limit or to the time limit, whichever comes first,
// and blocks the calling thread meanwhile. If the program cannot be launched, the result keeps its
// defaults, with started false.
ToolRun runTool(const QString &program, const QStringList &arguments)
{
    ToolRun run;
    QProcess process;
    // A tool that reads standard input meets its end at once instead of waiting there until the
    // time limit.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted())
        return run;
    run.started = true;
    QByteArray out;
    QByteArray err;
    const QDeadlineTimer deadline(kToolTimeLimitMs);
    // Empties both channels each time. Error output past kMaxStderr is read but dropped: with 4000
    // bytes held, at most 96 more are kept.
    const auto collect = [&] {
        out += process.readAllStandardOutput();
        const QByteArray more = process.readAllStandardError();
        err += more.left(std::max<qint64>(0, kMaxStderr - err.size()));
    };
    while (process.state() != QProcess::NotRunning) {
        // Waits 250 ms at most, so the limits below are tested regularly even when the tool is
        // silent. With 100 ms left it waits 100, and the lower bound of 1 keeps the loop from
        // spinning.
        process.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 250)));
        collect();
        // Tested before the deadline, so a run past both limits counts as cut and its text is
        // still used.
        if (out.size() > kMaxToolOutput) {
            run.cut = true;
            break;
        }
        if (deadline.hasExpired()) {
            run.timedOut = true;
            break;
        }
    }
    // Reached with the tool still running only after a limit was hit. The wait is bounded too, so
    // a process slow to die adds 2 seconds at most.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(2000);
    }
    // Picks up what arrived between the last read in the loop and the exit.
    collect();
    run.finished =
        !run.timedOut && !run.cut && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (run.cut)
        out.truncate(kMaxToolOutput);
    QString text = QString::fromUtf8(out);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Page breaks become line breaks before the trimming below, so page breaks at the very end are
    // trimmed as well.
    text.replace(u'\f', u'\n');
    while (text.endsWith(u'\n') || text.endsWith(u' '))
        text.chop(1);
    run.text = std::move(text);
    run.error = QString::fromLocal8Bit(err).section(u'\n', 0, 0).trimmed().left(200);
    return run;
}

// The result of the first converter that reads the file; when none does,
// why the last one failed.
ExtractedText convert(const QString &path, const QList<std::pair<QString, QStringList>> &tools,
                      const QString &missingNote, const QString &what)
{
    // An absolute path never starts with '-', so no file name reads as an option.
    const QString file = QFileInfo(path).absoluteFilePath();
    // Keeps the latest tool that ran and failed, for the note when no other succeeds. The tools
    // are tried in the order given, and one not installed is skipped.
    ToolRun last;
    QString lastTool;
    for (const auto &[name, options] : tools) {
        const QString program = QStandardPaths::findExecutable(name);
        if (program.isEmpty())
            continue;
        ToolRun run = runTool(program, options + QStringList{file});
        // A timeout ends the search: if antiword hangs, catdoc is not tried, so the user does not
        // wait out the limit twice.
        if (run.timedOut)
            return failed(kNoteTooSlow);
        // A cut run was killed and so never counts as finished, but the beginning it delivered is
        // worth showing.
        if (run.finished || run.cut)
            return shown(std::move(run.text), run.cut);
        if (run.started) {
            last = std::move(run);
            lastTool = name;
        }
    }
    // Empty when no tool was found or none could be launched; both lead to the advice to install
    // one.
    if (lastTool.isEmpty())
        return failed(missingNote);
    QString note = notReadable(what);
    if (!last.error.isEmpty())
        note += QStringLiteral(" (%1: %2)").arg(lastTool, last.error);
    return failed(note);
}

// The failure note speaks of a Word document, though the tool is the Works one, because
// wordOrWrite sends files here that it recognised as Word for MS-DOS.
ExtractedText wordForDos(const QString &path)
{
    return convert(path, {{QStringLiteral("wps2text"), {}}}, kNoteNoWorksReader,
                   QStringLiteral("a Word document"));
}

// Both tools are told not to wrap lines, so paragraphs stay whole, and to write UTF-8, which
// runTool expects. catdoc gets its turn when antiword is missing or fails.
ExtractedText wordBinary(const QString &path)
{
    return convert(
        path,
        {{QStringLiteral("antiword"),
          {QStringLiteral("-w"), QStringLiteral("0"), QStringLiteral("-m"), QStringLiteral("UTF-8.txt")}},
         {QStringLiteral("catdoc"), {QStringLiteral("-w"), QStringLiteral("-d"), QStringLiteral("utf-8")}}},
        kNoteNoWordReader, QStringLiteral("a Word document"));
}

// ---- formats read here --------------------------------------------------

ExtractedText zippedXml(const QString &path, OfficeXmlFormat format)
{
    const OfficeXmlText xml = readOfficeXmlText(path, format, kMaxChars);
    const QString what = format == OfficeXmlFormat::OpenDocument ? QStringLiteral("an OpenDocument text")
                                                                 : QStringLiteral("a Word (DOCX) document");
    // Damage alone is no failure: text read before the damaged part is shown with a note. Only
    // damage with no text at all is refused.
    if (!xml.found || (xml.damaged && xml.text.isEmpty()))
        return failed(notReadable(what));
    return shown(xml.text, xml.cut, xml.damaged);
}

// DOC and WRI files are told apart by their first bytes, not their names:
// Write and Word for MS-DOS share a header, and old .doc files are often
// plain text.
ExtractedText wordOrWrite(const QString &path, const QByteArray &data, bool namedWrite)
{
    // Only the recognised kind matters here, so a .doc holding a Write file is shown as Write, and
    // a .wri holding binary Word goes to the Word converters.
    const WriteFile write = readWriteFile(data);
    switch (write.kind) {
    case WriteFileKind::Write:
        return shown(write.text);
    case WriteFileKind::WordForDos:
        return wordForDos(path);
    case WriteFileKind::WordBinary:
        return wordBinary(path);
    case WriteFileKind::Unknown:
        break;
    }
    // A zero byte in the first 4096 marks the data as binary. A file named .wri is never taken for
    // plain text and gets the failure note instead.
    if (!namedWrite && !data.left(4096).contains('\0')) {
        auto utf8 = QStringDecoder(QStringDecoder::Utf8);
        QString text = utf8.decode(data);
        // Old text in a one-byte encoding rarely passes as UTF-8: a lone 0xE9 followed by a space
        // is an error. The whole data is then decoded again as windows-1252, or as Latin-1 where
        // Qt has no such decoder.
        if (utf8.hasError()) {
            QStringDecoder windows1252("windows-1252");
            text = windows1252.isValid() ? windows1252.decode(data) : QString::fromLatin1(data);
        }
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        // Bypasses shown, whose notes speak of a document reduced to its text; plain text needs
        // none.
        return {true, text, {}};
    }
    return failed(
        notReadable(namedWrite ? QStringLiteral("a Write document") : QStringLiteral("a Word document")));
}

} // namespace

bool isOfficeDocument(const QString &path)
{
    return kindOf(path) != Kind::None;
}

ExtractedText extractOfficeText(const QString &path)
{
    const Kind kind = kindOf(path);
    if (kind == Kind::None)
        return failed(QStringLiteral("This file is not an office document."));
    // Opened for every kind, even those whose readers take the path, so that a missing or locked
    // file is reported with the system's reason and not as damaged.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("This document cannot be opened: %1.").arg(file.errorString()));
    switch (kind) {
    case Kind::OpenDocument:
        return zippedXml(path, OfficeXmlFormat::OpenDocument);
    case Kind::WordXml:
        return zippedXml(path, OfficeXmlFormat::WordProcessing);
    case Kind::Word: {
        // Enough to tell the kind; a plain-text .doc is read up to the limit.
        const QByteArray data = file.read(kMaxChars);
        // The read limit counts bytes although kMaxChars counts characters. That suffices, since
        // no byte decodes to more than one UTF-16 unit in the encodings tried.
        return wordOrWrite(path, data, false);
    }
    case Kind::Write:
        // At most 65536 * 128 = 8388608 bytes are read; anything after that is ignored.
        return wordOrWrite(path, file.read(kMaxWriteFile), true);
    case Kind::Works:
        return convert(path, {{QStringLiteral("wps2text"), {}}}, kNoteNoWorksReader,
                       QStringLiteral("a Works document"));
    case Kind::WorksDatabase:
        return convert(path, {{QStringLiteral("wks2text"), {}}}, kNoteNoDatabaseReader,
                       QStringLiteral("a Works database"));
    case Kind::OutlookMessage:
        return failed(kNoteNoMessageReader);
    // Already answered above; listed so that the switch names every kind.
    case Kind::None:
        break;
    }
    return failed(QStringLiteral("This file is not an office document."));
}

} // namespace lumora::documents
