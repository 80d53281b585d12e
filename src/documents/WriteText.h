#pragma once
// Old Windows Write files (WRI): the header, the text it bounds and the
// paragraph pages that mark pictures and running heads, which are left out.
// Word files go by the same extension now and then; the reader tells them
// apart so they can go to a Word reader instead.
#include <QByteArray>
#include <QString>

namespace lumora::documents {

enum class WriteFileKind
{
    Write,      // `text` holds the document's text
    WordForDos, // Write's header layout, written by Word for MS-DOS
    WordBinary, // Word for Windows: 1.x/2.x, or a compound file (6.0 and later)
    Unknown     // neither: damaged, or another kind of file
};

struct WriteFile
{
    WriteFileKind kind = WriteFileKind::Unknown;
    QString text; // paragraphs separated by '\n'
};

// The first bytes of a file are enough to tell its kind; the text needs the
// whole file.
WriteFile readWriteFile(const QByteArray &data);

} // namespace lumora::documents
