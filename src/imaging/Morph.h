#pragma once
// Morphing between two pictures guided by pairs of lines drawn on both
// (field morphing after Beier and Neely, SIGGRAPH 1992). Each line on one
// picture is paired with the line of the same index on the other. A warp
// moves a picture's features from its own lines to lines part of the way
// towards the other picture's: every output pixel reads the picture at the
// average of the points each pair maps it to, a pair weighing
// length / (1 + distance)^2 (a = 1, b = 2, p = 0.5), where distance is how
// far the pixel lies from the pair's output line segment. Pictures are read
// bilinearly, their edge pixels repeating beyond them.
//
// Threads: every function may run on any thread. The fast warp and the
// sequence spread rows over a thread pool and poll the stop flag they are
// handed between blocks of rows; the progress callback runs on the thread
// that called, once per finished frame.
#include <QImage>
#include <QLineF>
#include <QList>

#include <atomic>
#include <functional>

class QThreadPool;

namespace lumora::imaging {

using MorphLines = QList<QLineF>;

// The morph works on 24-bit colour pictures: 8 bits a channel, no alpha,
// held as QImage::Format_RGB32 (the fourth byte unused). Anything else,
// such as a black-and-white picture kept at 1 bit, is refused.
bool isMorphPicture(const QImage &image);
// A picture as the morph takes it: any colour picture made 24-bit (alpha
// dropped).
QImage toMorphPicture(const QImage &image);

struct MorphRun
{
    // Raised from another thread, ends the run; the result is then empty.
    std::atomic<bool> *stop = nullptr;
    // After each blended frame of a sequence: frames done and frames to do.
    std::function<void(int done, int total)> frameDone;
    // Where the rows are spread; null: the global pool. Callers on the UI
    // thread's behalf pass a pool of their own, since Qt's painting also
    // waits for tasks on the global one.
    QThreadPool *pool = nullptr;
};

// `picture` with what lies on `from` moved onto the lines a part t (0 to 1)
// of the way from `from` to `to`, the line ends moving straight. The result
// is `size` large (the picture's own size when empty). Lines pair by index;
// pairs beyond the shorter list and pairs with a line of no length are left
// out, and with no pair left the picture is copied unchanged. Empty when
// stopped or when the picture is not 24-bit.
QImage warpTowards(const QImage &picture, const MorphLines &from, const MorphLines &to, double t,
                   QSize size = {}, const MorphRun &run = {});

// The same warp worked out for each pixel straight from the definition, in
// doubles and on one thread: the reference the fast warp is checked and
// timed against. Agrees with warpTowards to a level or two of each channel.
QImage warpTowardsNaive(const QImage &picture, const MorphLines &from, const MorphLines &to, double t,
                        QSize size = {});

// The frames of a morph from `source` to `target` in `steps` steps (0 or
// more): the source, then for i = 0 .. steps - 1 the source warped a part
// i / steps of the way to the target's lines mixed with the target warped
// the rest of the way back to the source's, the source weighing
// (steps - i) / steps x 100 per cent (rounded), then the target: steps + 2
// pictures, the blended ones of the source's size. Empty when the two line
// lists differ in length or are empty, when either picture is not 24-bit,
// or when stopped.
QList<QImage> morphSequence(const QImage &source, const MorphLines &sourceLines, const QImage &target,
                            const MorphLines &targetLines, int steps, const MorphRun &run = {});

// The source's share in per cent of blended frame i of n (rounded, halves up).
int morphSourcePercent(int i, int n);

} // namespace lumora::imaging
