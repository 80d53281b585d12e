#pragma once
// The text of the zipped XML office documents: OpenDocument text (ODT,
// content.xml) and Word's Office Open XML (DOCX, word/document.xml). The
// one entry is taken out of the archive by the project's zip reader, with
// its limits against archive bombs, and read as a stream.
#include <QString>

namespace lumora::documents {

enum class OfficeXmlFormat
{
    OpenDocument,
    WordProcessing
};

struct OfficeXmlText
{
    bool found = false;   // the archive opened and held the text entry
    bool damaged = false; // the XML broke off; `text` is what came before
    bool cut = false;     // the text reached maxChars and was cut there
    QString text;         // paragraphs separated by '\n'
};

OfficeXmlText readOfficeXmlText(const QString &path, OfficeXmlFormat format, qsizetype maxChars);

} // namespace lumora::documents
