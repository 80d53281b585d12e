/*
 * Maps image numbers to pictures of the current application style, and file kind flags to such
 * numbers.
 */
#include "KindIcons.h"

#include <QApplication>
#include <QStyle>

QIcon kindIcon(int index)
{
    QStyle *s = QApplication::style();
    switch (index) {
    case 1:
        return s->standardIcon(QStyle::SP_FileDialogContentsView);
    case 2:
        return s->standardIcon(QStyle::SP_MediaPlay);
    case 3:
        return s->standardIcon(QStyle::SP_MediaVolume);
    case 4:
        return s->standardIcon(QStyle::SP_FileIcon);
    case 6:
        return s->standardIcon(QStyle::SP_FileDialogDetailedView);
    case 8:
        return s->standardIcon(QStyle::SP_FileDialogInfoView);
    case 9:
        return s->standardIcon(QStyle::SP_MediaSeekForward);
    // Covers 0, the result of historyImageFor for an unclassified file, with a null icon.
    default:
        return QIcon();
    }
}

// The first flag set wins: a file marked both picture and text gets 1, not 4.
int historyImageFor(bool picture, bool media, bool text, bool database)
{
    if (picture)
        return 1;
    if (media)
        return 2;
    if (text)
        return 4;
    if (database)
        return 6;
    return 0;
}
