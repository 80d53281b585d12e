/*
 * Reduces or converts a picture's colour depth and counts its distinct colours. High depths are
 * plain format conversions, while palette depths first try the picture's own colours and fall back
 * to a median-cut palette. Either palette then goes through one mapping step that writes 8-bit
 * indices and can diffuse the error. One bit per pixel uses the same mapping with a fixed black
 * and white palette on a grey copy. The helpers read scanlines as QRgb, so their callers must
 * convert to RGB32 first.
 */
#include "ColorDepth.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace lumora::imaging {
namespace {

// One histogram cell: pixels whose channels agree in their top five bits. Keeping sums of the full
// values lets a palette entry be a true mean instead of a cell centre.
struct Bin
{
    int key; // 5 bits per channel
    qint64 count;
    qint64 r, g, b; // sums of the real 8-bit values
};

int channel5(const Bin &b, int c)
{
    // c is 0 for red, 1 for green, 2 for blue. For 200, 100, 50 the key is 25 << 10 | 12 << 5 | 6
    // = 25990; with c = 1 it is shifted by 5 to 812, and 812 & 31 gives back 12.
    return (b.key >> (10 - 5 * c)) & 31;
}

// Mean colour of the pixels in bins lo to hi - 1, weighted by pixel count because the sums cover
// every pixel.
QRgb average(const std::vector<Bin> &bins, size_t lo, size_t hi)
{
    qint64 n = 0, r = 0, g = 0, b = 0;
    for (size_t i = lo; i < hi; ++i) {
        n += bins[i].count;
        r += bins[i].r;
        g += bins[i].g;
        b += bins[i].b;
    }
    // An empty range gives black instead of a division by zero.
    n = qMax<qint64>(n, 1);
    return qRgb(int(r / n), int(g / n), int(b / n));
}

// Median cut on a 15-bit histogram: repeatedly split the box with the
// widest channel spread weighted by its population, at the pixel median.
QList<QRgb> medianCut(const QImage &rgb, int colours)
{
    std::vector<Bin> hist(32768);
    for (int i = 0; i < 32768; ++i)
        hist[size_t(i)] = {i, 0, 0, 0, 0};
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *p = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const int r = qRed(p[x]), g = qGreen(p[x]), b = qBlue(p[x]);
            Bin &bin = hist[size_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))];
            ++bin.count;
            bin.r += r;
            bin.g += g;
            bin.b += b;
        }
    }
    // Only occupied cells are kept, so every bin has a count of at least 1 and a key of its own.
    std::vector<Bin> bins;
    for (const Bin &b : hist)
        if (b.count)
            bins.push_back(b);
    // A half-open range of `bins`. The boxes partition the vector, so sorting inside one leaves
    // the others valid.
    struct Box
    {
        size_t lo, hi;
    };
    std::vector<Box> boxes{{0, bins.size()}};
    while (int(boxes.size()) < colours) {
        int best = -1, bestChannel = 0;
        double bestScore = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            // A single bin cannot be split further.
            if (boxes[i].hi - boxes[i].lo < 2)
                continue;
            qint64 pop = 0;
            std::array<int, 3> lo{31, 31, 31}, hi{0, 0, 0};
            for (size_t j = boxes[i].lo; j < boxes[i].hi; ++j) {
                pop += bins[j].count;
                for (int c = 0; c < 3; ++c) {
                    lo[size_t(c)] = qMin(lo[size_t(c)], channel5(bins[j], c));
                    hi[size_t(c)] = qMax(hi[size_t(c)], channel5(bins[j], c));
                }
            }
            for (int c = 0; c < 3; ++c) {
                // The square root softens the population's pull: a spread of 4 over 100 pixels
                // scores 40 and beats a spread of 10 over 9 pixels, which scores 30.
                const double score = double(hi[size_t(c)] - lo[size_t(c)]) * std::sqrt(double(pop));
                if (score > bestScore) {
                    bestScore = score;
                    best = int(i);
                    bestChannel = c;
                }
            }
        }
        // Every box is down to one bin, so the palette ends up with fewer colours than asked for.
        if (best < 0)
            break;
        Box box = boxes[size_t(best)];
        auto first = bins.begin() + qsizetype(box.lo), last = bins.begin() + qsizetype(box.hi);
        std::sort(first, last, [bestChannel](const Bin &a, const Bin &b) {
            return channel5(a, bestChannel) < channel5(b, bestChannel);
        });
        qint64 total = 0;
        for (auto it = first; it != last; ++it)
            total += it->count;
        qint64 running = 0;
        size_t cut = box.lo;
        while (cut < box.hi - 1 && running + bins[cut].count <= total / 2)
            running += bins[cut++].count;
        // Both halves must keep a bin. With counts 5, 1, 1 the half is 3, the loop stops at once
        // and the cut moves up to lo + 1. The bounds are in order because the chosen box holds at
        // least two bins.
        cut = qBound(box.lo + 1, cut, box.hi - 1);
        boxes[size_t(best)] = {box.lo, cut};
        boxes.push_back({cut, box.hi});
    }
    QList<QRgb> palette;
    for (const Box &b : boxes)
        palette.append(average(bins, b.lo, b.hi));
    return palette;
}

// The picture's own colours when there are at most `limit` of them.
bool exactPalette(const QImage &rgb, int limit, QList<QRgb> *palette)
{
    std::unordered_map<QRgb, int> seen;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *p = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Stops at the first colour over the limit, before `palette` is touched, so a failed
            // call leaves it as it was.
            if (seen.emplace(p[x] | 0xFF000000u, 0).second && int(seen.size()) > limit)
                return false;
        }
    }
    for (const auto &entry : seen)
        palette->append(entry.first);
    // The map's iteration order is unspecified; sorting makes the colour table the same on every
    // run.
    std::sort(palette->begin(), palette->end());
    return true;
}

// Linear search; on a tie the lower index wins.
int nearest(const QList<QRgb> &palette, int r, int g, int b)
{
    int best = 0, bestDist = INT32_MAX;
    for (int i = 0; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - r, dg = qGreen(palette[i]) - g, db = qBlue(palette[i]) - b;
        const int d = 2 * dr * dr + 4 * dg * dg + 3 * db * db; // rough perceptual weights
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

// Maps every pixel to the palette, diffusing the error Floyd-Steinberg style.
QImage mapToPalette(const QImage &rgb, const QList<QRgb> &palette, bool dither)
{
    QImage out(rgb.size(), QImage::Format_Indexed8);
    if (out.isNull())
        return out;
    out.setColorTable(palette);
    // Memo of nearest() results, with -1 for a cell not looked up yet. The type is signed 16-bit
    // so that it holds both that mark and indices up to 255.
    std::vector<qint16> cache(1 << 18, -1); // 6 bits per channel
    const int w = rgb.width();
    // Errors are kept in sixteenths, three per pixel. Pixel x sits at entry x + 1; the spare entry
    // at each end takes what spills past the row, so the edges need no test.
    std::vector<int> errCur(size_t(w + 2) * 3, 0), errNext(size_t(w + 2) * 3, 0);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *dst = out.scanLine(y);
        // After the swap this buffer still holds the errors of the row just finished.
        std::fill(errNext.begin(), errNext.end(), 0);
        for (int x = 0; x < w; ++x) {
            int *e = &errCur[size_t(x + 1) * 3];
            const int r = qBound(0, qRed(src[x]) + e[0] / 16, 255);
            const int g = qBound(0, qGreen(src[x]) + e[1] / 16, 255);
            const int b = qBound(0, qBlue(src[x]) + e[2] / 16, 255);
            qint16 &slot = cache[size_t(((r >> 2) << 12) | ((g >> 2) << 6) | (b >> 2))];
            if (slot < 0)
                slot = qint16(nearest(palette, r, g, b));
            dst[x] = uchar(slot);
            if (!dither)
                continue;
            const QRgb c = palette[slot];
            // Measured from the clamped value, so error that pushed a channel past 0 or 255 is
            // dropped, not carried on.
            const int er = r - qRed(c), eg = g - qGreen(c), eb = b - qBlue(c);
            const int errs[3] = {er, eg, eb};
            for (int k = 0; k < 3; ++k) {
                // The shares 7, 3, 5 and 1 add up to 16, matching the division by 16 on reading.
                errCur[size_t(x + 2) * 3 + size_t(k)] += errs[k] * 7;
                errNext[size_t(x) * 3 + size_t(k)] += errs[k] * 3;
                errNext[size_t(x + 1) * 3 + size_t(k)] += errs[k] * 5;
                errNext[size_t(x + 2) * 3 + size_t(k)] += errs[k];
            }
        }
        std::swap(errCur, errNext);
    }
    return out;
}

// Without dithering the two-entry palette acts as a threshold: grey 127 is nearer black, 128
// nearer white.
QImage blackAndWhite(const QImage &image, bool dither)
{
    const QImage grey = image.convertToFormat(QImage::Format_RGB32);
    const QList<QRgb> bw{qRgb(0, 0, 0), qRgb(255, 255, 255)};
    // Dither on luminance so a colour picture keeps its tones.
    QImage lum(grey.size(), QImage::Format_RGB32);
    for (int y = 0; y < grey.height(); ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(grey.constScanLine(y));
        QRgb *d = reinterpret_cast<QRgb *>(lum.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int v = qGray(s[x]);
            d[x] = qRgb(v, v, v);
        }
    }
    return mapToPalette(lum, bw, dither).convertToFormat(QImage::Format_Mono);
}

} // namespace

QImage convertDepth(const QImage &image, const DepthParams &params)
{
    if (image.isNull())
        return {};
    QImage out;
    const int bits = params.bitsPerPixel;
    // The tests run from high to low, so in-between depths fall into the next branch: 9 to 23 give
    // RGB555, and 0 or less gives black and white.
    if (bits >= 32)
        out = image.convertToFormat(QImage::Format_ARGB32);
    else if (bits >= 24)
        out = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB888);
    else if (bits >= 9)
        out = image.convertToFormat(QImage::Format_RGB555);
    else if (bits <= 1)
        out = blackAndWhite(image, params.dither);
    else {
        // Here bits is 2 to 8, so at most 256 colours, which fits an 8-bit index.
        const int colours = 1 << bits;
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        QList<QRgb> palette;
        if (exactPalette(rgb, colours, &palette))
            out = mapToPalette(rgb, palette, false);
        else
            out = mapToPalette(rgb, medianCut(rgb, colours), params.dither);
    }
    // Setting a resolution detaches a shared picture (a whole copy), so only
    // when it differs.
    if (out.dotsPerMeterX() != image.dotsPerMeterX())
        out.setDotsPerMeterX(image.dotsPerMeterX());
    if (out.dotsPerMeterY() != image.dotsPerMeterY())
        out.setDotsPerMeterY(image.dotsPerMeterY());
    return out;
}

qint64 uniqueColorCount(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // One bit for each of the 2^24 RGB values, 2 MiB in total whatever the picture's size.
    std::vector<quint64> seen((1 << 24) / 64, 0);
    qint64 count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *p = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const quint32 v = p[x] & 0xFFFFFF;
            // The upper 18 bits pick the word and the lower 6 the bit: value 261 is bit 5 of word
            // 4.
            quint64 &word = seen[v >> 6];
            const quint64 bit = quint64(1) << (v & 63);
            if (!(word & bit)) {
                word |= bit;
                ++count;
            }
        }
    }
    return count;
}

} // namespace lumora::imaging
