#pragma once
// The thumbnail cache shared with the desktop's other programs (file
// managers, viewers): PNG files under $XDG_CACHE_HOME/thumbnails, one folder
// per size class (normal 128, large 256, x-large 512, xx-large 1024 pixels
// on the longer side), named by the MD5 of the file's canonical file:// URI.
// Each entry carries the file's URI, modification time and size in its text
// chunks; an entry whose tags no longer match the file is stale and ignored.
// A file that could not be read gets an entry under fail/lumora-<version>/,
// so it is not decoded again until it changes.
//
// Entries are written to a temporary file in the same folder (0600) and
// renamed over the entry, so a reader (ours or another program's) sees the
// old entry or the new one, never a half-written one.
//
// Threads: every function is reentrant and may run on any worker thread; the
// class holds only its root folder.
#include "Thumbnailer.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace lumora::codecs {

class ThumbnailCache
{
public:
    // The longer side of the thumbnails of each size class, and the folder
    // names, smallest first.
    static constexpr int classPixels[] = {128, 256, 512, 1024};
    static constexpr const char *classFolders[] = {"normal", "large", "x-large", "xx-large"};

    // The user's cache: $XDG_CACHE_HOME/thumbnails, else ~/.cache/thumbnails.
    ThumbnailCache();
    // A cache rooted elsewhere (the folder holding normal/, large/, fail/).
    explicit ThumbnailCache(const QString &root);
    static QString defaultRoot();
    const QString &root() const { return m_root; }

    // The URI the entry of `path` is named after and tagged with:
    // file:// and the absolute path's bytes, percent-encoded except for
    // letters, digits and !$&'()*+,-./:=@_~ (as GLib writes them).
    static QByteArray fileUri(const QString &path);
    // The entry's file name: the URI's MD5 in lower-case hex, then ".png".
    static QString entryName(const QString &path);
    // Index into classPixels of the smallest class whose thumbnails cover
    // `size` pixels on the longer side; -1 when none is large enough.
    static int classFor(int size);
    QString entryPath(const QString &path, int sizeClass) const;
    QString failPath(const QString &path) const;

    // False for files inside the cache itself: thumbnails of thumbnails are
    // never made.
    bool accepts(const QString &path) const;

    // The thumbnail of `path` at least `size` pixels on its longer side (or
    // the whole picture when that is smaller), from the entry of the class
    // for `size` or of a larger class, whichever program wrote it; a null
    // image when there is no entry that matches the file as it is now. The
    // entry's tags come with it as the image's text (QImage::text()).
    QImage lookup(const QString &path, int size) const;
    // Writes `image` as the entry of `path` in the class of `size` (0: the
    // class the image's longer side needs), tagged with the file as it is
    // now; `original` is the picture's full size when known. False when the
    // file is gone, lies in the cache, or the entry could not be written.
    bool store(const QString &path, const QImage &image, int size = 0, QSize original = {}) const;
    // Records that `path`, as it is now, could not be read, and why.
    bool markFailed(const QString &path, const QString &reason = {}) const;
    // The reason recorded by a fail entry that matches the file as it is
    // now; empty when there is none.
    QString failure(const QString &path) const;

private:
    QString m_root;
};

// The thumbnail of `path` for `request` through `cache`: a matching entry
// when there is one, a failure at once when the file is marked as failed,
// else decoded (makeThumbnail at the size class covering the box), written
// to the cache (or marked failed) and shrunk to the box. Reentrant.
Thumbnail cachedThumbnail(const QString &path, const ThumbnailRequest &request, const ThumbnailCache &cache);

} // namespace lumora::codecs
