#pragma once
// Slides made ahead: a picture is decoded on a worker of its own, reduced to
// the player's size (JPEGs scale in the decoder), and composed with the
// show's look, so the picture is ready before its transition begins.
//
// Threads: the decode runs on the loader's own pool, never the global one
// (Qt's raster painting waits for that pool). Only the caller's thread
// calls these functions; the destructor waits for a decode under way.

#include "SlideLook.h"

#include <QFuture>
#include <QImage>
#include <QString>
#include <QThreadPool>

namespace lumora::slideshow {

struct Slide
{
    QImage slide;   // the picture as the show presents it, at the loader's size
    QImage picture; // the picture alone, fitted to that size (null when unreadable)
};

// Decodes and composes one slide on the calling thread.
Slide makeSlide(const QString &path, const QSize &size, const SlideLook &look);

class SlideLoader
{
public:
    SlideLoader(const QSize &size, const SlideLook &look);
    ~SlideLoader();
    SlideLoader(const SlideLoader &) = delete;
    SlideLoader &operator=(const SlideLoader &) = delete;

    // Starts making the slide of `path` unless it is already under way.
    void prefetch(const QString &path);
    // The slide of `path`: the one made ahead, waited for if not yet done,
    // or made now.
    Slide take(const QString &path);

private:
    QSize m_size;
    SlideLook m_look;
    QThreadPool m_pool;
    QString m_pendingPath;
    QFuture<Slide> m_pending;
};

} // namespace lumora::slideshow
