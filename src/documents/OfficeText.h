#pragma once
// The text of documents nothing on the machine shows as they are: rich text
// (RTF) turned into a formatted QTextDocument, and office files (ODT, DOCX,
// DOC, WPS, WRI …) reduced to their text with a one-line note saying so.
//
// Threads: any; no widgets. The outside extractors (antiword, catdoc,
// wps2text) run as child processes with their arguments passed as a list
// (never through a shell) and a time limit.
#include <QString>

class QTextDocument;

namespace lumora::documents {

// Fills `document` with the formatted text of an RTF file's contents:
// paragraphs, bold, italic, underline, font sizes and faces, colours,
// tabs, \'hh and \uN characters in the document's code page; pictures and
// other embedded objects are skipped. Returns false when `rtf` is not RTF.
// Damaged files give what comes before the damage; the document ends after
// a million paragraphs (real documents have far fewer).
bool readRtf(const QByteArray &rtf, QTextDocument &document);

struct ExtractedText
{
    bool ok = false;
    QString text;
    // The note shown above the text: that it is the document's text only,
    // or what is missing to show anything at all.
    QString note;
};

// Whether the file's kind is shown as extracted text (by extension,
// without regard to case: ODT, DOCX, DOC, WPS, WRI, WDB, MSG).
bool isOfficeDocument(const QString &path);
// ODT, DOCX and Write files are read here; DOC goes to antiword or else
// catdoc, WPS to wps2text, WDB to wks2text (libwps-tools). DOC and WRI are
// told apart by their first bytes, so a Word file named .wri or a Write
// file named .doc is still read; a .doc that is plain text comes back as
// it is, ok and with an empty note. MSG has no reader. Blocks while a
// converter runs (at most 20 s); a damaged file gives what could be read
// before the damage, with a note saying so.
ExtractedText extractOfficeText(const QString &path);

} // namespace lumora::documents
