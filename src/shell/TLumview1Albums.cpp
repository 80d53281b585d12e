// The main window's "Play Lists" page.
#include "TLumview1.h"

bool TLumview1::LoadPlayLists()
{
    return false;
}

void TLumview1::PlayAlbumList(bool, const QStringList &) {}

void TLumview1::ShowAlbumThumbnails(const QString &, const QStringList &) {}
