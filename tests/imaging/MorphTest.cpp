// The line-pair morph: warps that must keep or shift a picture exactly, the
// fast warp against the plain definition, and the sequence's frames.
#include "imaging/Morph.h"
#include "../codecs/TestPictures.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace lumora::imaging;
using lumora::testing::compare;
using lumora::testing::makeTestPicture;

namespace {

QImage picture(QSize size = QSize(97, 61))
{
    return makeTestPicture(size);
}

// Each coordinate is at least 0 and below the width or height, so the lines lie within the
// picture. Tests pass different seeds to get unrelated sets, and the same seed gives the same set
// again.
MorphLines randomLines(int count, QSize within, quint32 seed)
{
    QRandomGenerator random(seed);
    const auto at = [&] {
        return QPointF(random.bounded(double(within.width())), random.bounded(double(within.height())));
    };
    MorphLines lines;
    for (int i = 0; i < count; ++i)
        lines << QLineF(at(), at());
    return lines;
}

TEST(Morph, IdenticalLinesKeepThePictureExactly)
{
    const QImage in = picture();
    const MorphLines lines = randomLines(5, in.size(), 7);
    for (double t : {0.0, 0.3, 1.0}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(warpTowards(in, lines, lines, t), in);
        EXPECT_EQ(compare(warpTowardsNaive(in, lines, lines, t), in).max, 0);
    }
    // A morph of a picture into itself stays that picture in every frame.
    for (const QImage &frame : morphSequence(in, lines, in, lines, 4))
        EXPECT_EQ(frame, in);
}

TEST(Morph, OneLineMovedShiftsThePicture)
{
    const QImage in = picture();
    // With a single pair of lines of equal length and direction, the warp is a plain shift. The
    // shifts are whole pixels, so nothing is interpolated and the colours must match exactly.
    const QLineF from(20, 30, 60, 34);
    struct Shift
    {
        int dx, dy;
    };
    for (const Shift s : {Shift{7, 0}, Shift{-5, 0}, Shift{3, 4}}) {
        SCOPED_TRACE(testing::Message() << s.dx << "," << s.dy);
        const QImage out = warpTowards(in, {from}, {from.translated(s.dx, s.dy)}, 1.0);
        ASSERT_EQ(out.size(), in.size());
        int wrong = 0;
        for (int y = 0; y < in.height(); ++y)
            for (int x = 0; x < in.width(); ++x) {
                const int sx = x - s.dx, sy = y - s.dy;
                // Pixels whose source lies outside the picture are left out, as there is nothing
                // to compare them with. For a shift of (7, 0), the output at (50, 30) must show
                // the input at (43, 30).
                if (in.rect().contains(sx, sy) && out.pixel(x, y) != in.pixel(sx, sy))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        // Half way, half the shift.
        const QImage half = warpTowards(in, {from}, {from.translated(2 * s.dx, 2 * s.dy)}, 0.5);
        // The line moves by twice the shift, so at 0.5 the picture has moved by the shift itself.
        EXPECT_EQ(half.pixel(50, 30), in.pixel(50 - s.dx, 30 - s.dy));
    }
}

TEST(Morph, FastWarpAgreesWithTheDefinition)
{
    const QImage in = picture(QSize(120, 90));
    const MorphLines from = randomLines(10, in.size(), 11), to = randomLines(10, in.size(), 12);
    for (double t : {0.37, 1.0}) {
        SCOPED_TRACE(t);
        const auto d = compare(warpTowards(in, from, to, t), warpTowardsNaive(in, from, to, t));
        // The two versions may round differently by up to two levels, but the low mean asks that
        // such differences stay rare.
        EXPECT_LE(d.max, 2);
        EXPECT_LT(d.mean, 0.1);
    }
    // Another output size reads the same picture.
    const QSize other(80, 100);
    const auto d = compare(warpTowards(in, from, to, 0.5, other), warpTowardsNaive(in, from, to, 0.5, other));
    EXPECT_LE(d.max, 2);
}

TEST(Morph, SequenceIsSourceBlendsAndTarget)
{
    // The mirrored target has the source's size but different content, so swapped ends would show.
    const QImage source = picture(), target = picture().mirrored(true, false);
    const MorphLines sourceLines = randomLines(3, source.size(), 1),
                     targetLines = randomLines(3, source.size(), 2);
    for (int n : {0, 1, 16}) {
        SCOPED_TRACE(n);
        QList<int> reported;
        MorphRun run;
        run.frameDone = [&](int done, int total) {
            reported << done;
            // The total counts the blended frames alone. The two end pictures are in the list but
            // are not reported, so with n = 0 the callback is not called.
            EXPECT_EQ(total, n);
        };
        const QList<QImage> frames = morphSequence(source, sourceLines, target, targetLines, n, run);
        ASSERT_EQ(frames.size(), n + 2);
        EXPECT_EQ(frames.first(), source);
        EXPECT_EQ(frames.last(), target);
        EXPECT_EQ(reported.size(), n);
        if (n > 0) { // step 0: the source unmoved at full weight
            // At step 0 the source's share is 100 percent, so the list begins with the source
            // twice.
            EXPECT_EQ(frames[1], source);
        }
    }
}

TEST(Morph, SourceShareIsRoundedHalvesUp)
{
    struct Share
    {
        int i, n, percent;
    };
    // The share is what remains after i of n steps: 1 of 8 leaves 87.5, rounded to 88, and 7 of 8
    // leaves 12.5, rounded to 13. 15 of 16 leaves 6.25 and goes down to 6.
    for (const Share s : {Share{0, 16, 100}, Share{8, 16, 50}, Share{15, 16, 6}, Share{1, 8, 88},
                          Share{7, 8, 13}, Share{2, 3, 33}}) {
        EXPECT_EQ(morphSourcePercent(s.i, s.n), s.percent) << s.i << "/" << s.n;
    }
}

TEST(Morph, RefusedInputsGiveNoFrames)
{
    const QImage ok = picture();
    const MorphLines two = randomLines(2, ok.size(), 3), three = randomLines(3, ok.size(), 4);
    struct Case
    {
        const char *what;
        QImage source, target;
        MorphLines sourceLines, targetLines;
    };
    // Each case breaks one condition and keeps the rest valid, so that condition alone must cause
    // the refusal. Equal counts are not enough: zero lines on both sides are refused too.
    const Case cases[] = {
        {"unequal line counts", ok, ok, two, three},
        {"no lines", ok, ok, {}, {}},
        {"black-and-white source", ok.convertToFormat(QImage::Format_Mono), ok, two, two},
        {"target with alpha", ok, makeTestPicture(ok.size(), true), two, two},
        {"no target", ok, QImage(), two, two},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(morphSequence(c.source, c.sourceLines, c.target, c.targetLines, 4).isEmpty()) << c.what;
}

TEST(Morph, StopEndsTheRunWithNothing)
{
    const QImage in = picture(QSize(400, 300));
    const MorphLines from = randomLines(4, in.size(), 5), to = randomLines(4, in.size(), 6);
    // The run keeps just a pointer to this flag, so the flag has to outlive every call that uses
    // the run.
    std::atomic<bool> stop{false};
    MorphRun run;
    run.stop = &stop;
    int reported = 0;
    // Raised by the first finished frame: the run ends before the second.
    run.frameDone = [&](int, int) {
        ++reported;
        stop = true;
    };
    // The frame that was finished is dropped as well: a stopped run returns an empty list, not a
    // partial one.
    EXPECT_TRUE(morphSequence(in, from, in, to, 8, run).isEmpty());
    EXPECT_EQ(reported, 1);
    // The flag is still raised from the run above, so a single warp gives up too and returns a
    // null picture.
    EXPECT_TRUE(warpTowards(in, from, to, 0.5, {}, run).isNull());
}

} // namespace
