#pragma once
// A contact sheet: the pictures of a list as small pictures in rows, each
// with its file name under it, as many columns as fit the width of a printed
// page. Pictures that cannot be read are left out.
//
// Threads: the thumbnails are decoded reduced, one file per core, on a pool
// of the call's own; the call waits for them. Needs a QGuiApplication (the
// names are drawn in the application's font).

#include <QImage>
#include <QSize>
#include <QStringList>

namespace lumora::codecs {

struct ContactSheetLayout
{
    int pageWidth = 1240; // an A4 or Letter page's printable width at 150 dots per inch
    int margin = 48;
    int gap = 16;
    QSize thumbnail{180, 150};
    int captionPixels = 13; // height of the names' font
};

// Null when none of the files could be read.
QImage makeContactSheet(const QStringList &files, const ContactSheetLayout &layout = {});

// Columns of the sheet for a layout: at least one.
int contactSheetColumns(const ContactSheetLayout &layout);

} // namespace lumora::codecs
