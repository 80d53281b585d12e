/*
 * Turns a video frame into an RGB32 image, scaling and converting colour in one pass. The frame is
 * mapped, its planes are described, a matrix is chosen from its format, and each output row is
 * then mixed from sample positions worked out beforehand. Layouts without a plane reader here are
 * wrapped as a packed image where Qt has a matching format, and otherwise left to toImage(). Plane
 * pointers hold only while the frame is mapped, so all reading ends before unmap().
 */
#include "VideoFrameImage.h"

#include <QVideoFrame>
#include <algorithm>
#include <cmath>
#include <vector>

namespace lumora::media {
namespace {

// A factor of 1.0 is stored as 16384. The largest factor is about 2.14, or 35,000 in this form, so
// sums over 8-bit samples stay near ten million and fit an int.
constexpr int kFraction = 14; // fixed-point bits of the colour matrix

// YUV to RGB in fixed point, from the matrix's luma weights.
struct Matrix
{
    // The factors carry kFraction bits; gu and gv are stored positive and subtracted in pixel().
    int luma, rv, gu, gv, bu;
    int black; // the luma of black: 16 in video range, 0 in full range
};

// A colour space that is named but not tested for below keeps the BT.601 weights.
Matrix matrixFor(const QVideoFrameFormat &format)
{
    double kr = 0.299, kb = 0.114; // BT.601
    QVideoFrameFormat::ColorSpace space = format.colorSpace();
    // Streams that do not say are taken as their size suggests: HD is BT.709.
    if (space == QVideoFrameFormat::ColorSpace_Undefined)
        space = format.frameHeight() >= 720 ? QVideoFrameFormat::ColorSpace_BT709
                                            : QVideoFrameFormat::ColorSpace_BT601;
    if (space == QVideoFrameFormat::ColorSpace_BT709 || space == QVideoFrameFormat::ColorSpace_AdobeRgb) {
        kr = 0.2126;
        kb = 0.0722;
    } else if (space == QVideoFrameFormat::ColorSpace_BT2020) {
        kr = 0.2627;
        kb = 0.0593;
    }
    // The three weights add up to 1; for BT.709 green gets 1 - 0.2126 - 0.0722 = 0.7152.
    const double kg = 1 - kr - kb;
    const bool full = format.colorRange() == QVideoFrameFormat::ColorRange_Full;
    // Video range puts luma in 16..235 (219 steps) and chroma in 16..240 (224 steps), and both are
    // stretched to 255. The luma factor is then 1.164, stored as 19077.
    const double lumaScale = full ? 1.0 : 255.0 / 219.0;
    const double chromaScale = full ? 1.0 : 255.0 / 224.0;
    const auto fixed = [](double v) { return int(std::lround(v * (1 << kFraction))); };
    // The values are matched by position, so their order must follow the fields of Matrix.
    return {fixed(lumaScale),
            fixed(2 * (1 - kr) * chromaScale),
            fixed(2 * kb * (1 - kb) / kg * chromaScale),
            fixed(2 * kr * (1 - kr) / kg * chromaScale),
            fixed(2 * (1 - kb) * chromaScale),
            full ? 0 : 16};
}

// Strides are in bytes, and u and v share one. For interleaved chroma the two pointers lie one
// byte apart in the same plane.
struct Planes
{
    const uchar *y, *u, *v;
    int yStride, chromaStride;
    int chromaStep;   // 1 planar, 2 interleaved
    int chromaShiftY; // 1 for 4:2:0, 0 for 4:2:2
    int width, height;
};

// Where each output sample falls in a source of `from` samples: the sample
// before it and the weight (0..256) of the one after.
struct Tap
{
    int at, weight;
};

// Both sizes must be above zero. Going from 4 samples to 2 gives positions 128 and 640, that is
// sample 0 and sample 2, each with weight 128: halfway to the next one.
std::vector<Tap> taps(int from, int to)
{
    std::vector<Tap> out(to);
    // Enlarging puts the first centres before sample 0, and max() holds them there: from 2 to 4,
    // the first position would be -64.
    for (int i = 0; i < to; ++i) {
        // Centres line up: (i + 0.5) * from / to - 0.5, in 1/256 steps.
        const qint64 pos = std::max<qint64>(0, (qint64(2 * i + 1) * from * 256) / (2 * qint64(to)) - 128);
        out[i] = {int(std::min<qint64>(pos >> 8, from - 1)), int(pos & 255)};
        // The last sample has no neighbour, and weight 0 tells convert() not to read one.
        if (out[i].at == from - 1)
            out[i].weight = 0;
    }
    return out;
}

// Half a unit is added once in c, so the shifts round to nearest. In video range luma 16 with
// neutral chroma (128) gives black and luma 235 gives 255; clamp() catches mixes outside the RGB
// range.
inline uint pixel(int luma, int u, int v, const Matrix &m)
{
    const int c = (luma - m.black) * m.luma + (1 << (kFraction - 1));
    const int d = u - 128, e = v - 128;
    const int r = std::clamp((c + m.rv * e) >> kFraction, 0, 255);
    const int g = std::clamp((c - m.gu * d - m.gv * e) >> kFraction, 0, 255);
    const int b = std::clamp((c + m.bu * d) >> kFraction, 0, 255);
    return 0xff000000u | uint(r) << 16 | uint(g) << 8 | uint(b);
}

void convert(const Planes &p, const Matrix &m, QImage &out)
{
    const std::vector<Tap> columns = taps(p.width, out.width());
    const std::vector<Tap> rows = taps(p.height, out.height());
    // Odd sizes round up, as the last chroma sample then covers a single column or row: a width of
    // 5 has 3 chroma columns.
    const int chromaWidth = (p.width + 1) / 2;
    const int chromaHeight = (p.height + (1 << p.chromaShiftY) - 1) >> p.chromaShiftY;
    // The chroma column of each output sample: nearest to the luma taken.
    std::vector<int> chroma(out.width());
    for (int x = 0; x < out.width(); ++x) {
        // From weight 128 on, the following sample is the nearer one. The result is a byte offset,
        // so interleaved chroma counts two bytes a column.
        const int nearest = columns[x].at + (columns[x].weight >= 128 ? 1 : 0);
        chroma[x] = std::min(nearest / 2, chromaWidth - 1) * p.chromaStep;
    }
    for (int y = 0; y < out.height(); ++y) {
        const Tap row = rows[y];
        const uchar *above = p.y + qsizetype(row.at) * p.yStride;
        // With weight 0 the same row serves twice, which keeps the last output rows from reading
        // past the plane.
        const uchar *below = row.weight ? above + p.yStride : above;
        const int nearestRow = row.at + (row.weight >= 128 ? 1 : 0);
        const qsizetype chromaRow =
            qsizetype(std::min(nearestRow >> p.chromaShiftY, chromaHeight - 1)) * p.chromaStride;
        const uchar *u = p.u + chromaRow, *v = p.v + chromaRow;
        const int wy = row.weight, wy0 = 256 - wy;
        auto *line = reinterpret_cast<uint *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const Tap col = columns[x];
            const int x1 = col.weight ? col.at + 1 : col.at;
            const int wx = col.weight, wx0 = 256 - wx;
            const int top = above[col.at] * wx0 + above[x1] * wx;
            const int bottom = below[col.at] * wx0 + below[x1] * wx;
            // Each direction's weights add up to 256, so the sum is scaled by 65536; adding 1 <<
            // 15 rounds it. The largest value, 255 * 65536, fits an int.
            const int luma = (top * wy0 + bottom * wy + (1 << 15)) >> 16;
            line[x] = pixel(luma, u[chroma[x]], v[chroma[x]], m);
        }
    }
}

// The planes of a mapped frame in one of the layouts read here.
bool planesOf(const QVideoFrame &frame, Planes *p)
{
    // The frame must already be mapped, since bits() is read here. False means the layout has no
    // reader or too few planes.
    const QVideoFrameFormat::PixelFormat format = frame.pixelFormat();
    p->width = frame.width();
    p->height = frame.height();
    p->y = frame.bits(0);
    p->yStride = frame.bytesPerLine(0);
    p->chromaShiftY = 1;
    switch (format) {
    case QVideoFrameFormat::Format_YUV420P:
    case QVideoFrameFormat::Format_YUV422P:
    case QVideoFrameFormat::Format_YV12: {
        if (frame.planeCount() < 3)
            return false;
        // YV12 stores the V plane before the U plane.
        const bool swapped = format == QVideoFrameFormat::Format_YV12;
        p->u = frame.bits(swapped ? 2 : 1);
        p->v = frame.bits(swapped ? 1 : 2);
        p->chromaStride = frame.bytesPerLine(1);
        p->chromaStep = 1;
        p->chromaShiftY = format == QVideoFrameFormat::Format_YUV422P ? 0 : 1;
        return true;
    }
    case QVideoFrameFormat::Format_NV12:
    case QVideoFrameFormat::Format_NV21: {
        if (frame.planeCount() < 2)
            return false;
        // NV12 alternates U, V and NV21 alternates V, U, so a shift of one byte and a step of 2
        // separate them.
        const uchar *uv = frame.bits(1);
        const bool swapped = format == QVideoFrameFormat::Format_NV21;
        p->u = swapped ? uv + 1 : uv;
        p->v = swapped ? uv : uv + 1;
        p->chromaStride = frame.bytesPerLine(1);
        p->chromaStep = 2;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

QImage videoFrameImage(const QVideoFrame &source, QSize size)
{
    // Empty sizes are turned away here and replaced below, so taps() never divides by zero.
    if (!source.isValid() || source.size().isEmpty())
        return {};
    if (size.isEmpty())
        size = source.size();
    // map() is not const, so it is called on a copy, which shares the picture data.
    QVideoFrame frame = source;
    if (frame.map(QVideoFrame::ReadOnly)) {
        Planes planes{};
        if (planesOf(frame, &planes) && planes.y && planes.u && planes.v) {
            QImage out(size, QImage::Format_RGB32);
            convert(planes, matrixFor(frame.surfaceFormat()), out);
            frame.unmap();
            return out;
        }
        const QImage::Format packed = QVideoFrameFormat::imageFormatFromPixelFormat(frame.pixelFormat());
        if (packed != QImage::Format_Invalid && frame.bits(0)) {
            // This image only borrows the mapped memory and must not outlive the mapping.
            const QImage wrapped(frame.bits(0), frame.width(), frame.height(), frame.bytesPerLine(0), packed);
            // A copy either way: the mapped memory goes with unmap().
            QImage out = (wrapped.size() == size
                              ? wrapped.copy()
                              : wrapped.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
                             .convertToFormat(QImage::Format_RGB32);
            frame.unmap();
            return out;
        }
        frame.unmap();
    }
    // Reached when mapping failed or neither way above could read the layout.
    const QImage image = source.toImage();
    if (image.isNull())
        return {};
    return (image.size() == size ? image
                                 : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace lumora::media
