#include "Tone.h"

#include "PixelLoops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace lumora::imaging {
using namespace detail;
namespace {

// n / d rounded to the nearest, halves away from zero; d > 0.
int divRound(int n, int d)
{
    return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
}

// Each channel's distance from the pixel's grey scaled by percent / 100:
// 100 keeps the pixel exactly, 0 gives its grey.
QRgb saturate(QRgb p, int percent)
{
    const int g = grey(p);
    const auto scale = [&](int v) { return clamp255(g + divRound((v - g) * percent, 100)); };
    return qRgba(scale(qRed(p)), scale(qGreen(p)), scale(qBlue(p)), qAlpha(p));
}

// Hue in degrees [0, 360), saturation and lightness in 0..1.
struct Hsl
{
    double h, s, l;
};

Hsl toHsl(QRgb p)
{
    const double r = qRed(p) / 255.0, g = qGreen(p) / 255.0, b = qBlue(p) / 255.0;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b}), d = hi - lo;
    const double l = (hi + lo) / 2;
    if (d == 0)
        return {0, 0, l};
    double h = hi == r ? (g - b) / d : hi == g ? (b - r) / d + 2 : (r - g) / d + 4;
    if (h < 0)
        h += 6;
    return {h * 60, d / (1 - std::abs(2 * l - 1)), l};
}

QRgb fromHsl(const Hsl &c, int alpha)
{
    const double chroma = (1 - std::abs(2 * c.l - 1)) * c.s;
    const double sector = c.h / 60;
    const double x = chroma * (1 - std::abs(std::fmod(sector, 2) - 1));
    double r = 0, g = 0, b = 0;
    switch (std::clamp(int(sector), 0, 5)) {
    case 0:
        r = chroma, g = x;
        break;
    case 1:
        r = x, g = chroma;
        break;
    case 2:
        g = chroma, b = x;
        break;
    case 3:
        g = x, b = chroma;
        break;
    case 4:
        r = x, b = chroma;
        break;
    default:
        r = chroma, b = x;
        break;
    }
    const double m = c.l - chroma / 2;
    const auto channel = [m](double v) { return clamp255(int(std::lround((v + m) * 255))); };
    return qRgba(channel(r), channel(g), channel(b), alpha);
}

double wrapDegrees(double h)
{
    h = std::fmod(h, 360);
    return h < 0 ? h + 360 : h;
}

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// How many red, green and blue values the picture holds of each level, all
// channels together. Bands count on their own and add up at the end; sums
// of counts do not depend on the order, so neither does the result.
std::array<qint64, 256> levelCounts(const QImage &image)
{
    std::array<qint64, 256> total{};
    std::mutex lock;
    forEachBand(image.height(), qint64(image.width()) * image.height(), [&](int first, int last) {
        std::array<qint64, 256> counts{};
        for (int y = first; y < last; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                ++counts[qRed(line[x])];
                ++counts[qGreen(line[x])];
                ++counts[qBlue(line[x])];
            }
        }
        const std::lock_guard guard(lock);
        for (int v = 0; v < 256; ++v)
            total[v] += counts[v];
    });
    return total;
}

} // namespace

QImage adjustContrast(const QImage &image, const ContrastParams &params)
{
    // Below -100 the slope would turn negative and invert the picture.
    const double slope = 1 + std::max(params.percent, -100) / 100.0;
    return mapChannels(image, makeTable([&](int v) { return int(std::lround(128 + (v - 128) * slope)); }));
}

QImage shiftHsl(const QImage &image, const HslParams &params)
{
    const double ds = params.saturation / 100.0, dl = params.luminosity / 100.0;
    return mapPixels(image, [&](QRgb p) {
        Hsl c = toHsl(p);
        // A grey has no hue to saturate: it stays grey rather than turn red.
        if (c.s > 0)
            c = {wrapDegrees(c.h + params.hue), clamp01(c.s + ds), c.l};
        c.l = clamp01(c.l + dl);
        return fromHsl(c, qAlpha(p));
    });
}

QImage adjustSaturation(const QImage &image, const SaturationParams &params)
{
    const int percent = 100 + std::max(params.amount, -100);
    return mapPixels(image, [percent](QRgb p) { return saturate(p, percent); });
}

QImage addIntensity(const QImage &image, const IntensityParams &params)
{
    const auto add = [](int delta) { return makeTable([delta](int v) { return v + delta; }); };
    return mapChannels(image, add(params.red), add(params.green), add(params.blue));
}

QImage gammaCorrect(const QImage &image, const GammaParams &params)
{
    if (!(params.gamma > 0) || !std::isfinite(params.gamma))
        return workingCopy(image);
    const double exponent = 1 / params.gamma;
    return mapChannels(
        image, makeTable([&](int v) { return int(std::lround(255 * std::pow(v / 255.0, exponent))); }));
}

QImage colorize(const QImage &image, const ColorizeParams &params)
{
    // The result depends on the pixel only through max + min (its
    // lightness), so the colours are worked out once for each of the 511
    // sums.
    const double hue = wrapDegrees(params.hue), saturation = clamp01(params.saturation / 100.0);
    std::array<QRgb, 511> bySum{};
    for (int sum = 0; sum < 511; ++sum)
        bySum[sum] = fromHsl({hue, saturation, clamp01(sum / 510.0 * 2 * params.luminosity)}, 0);
    return mapPixels(image, [&](QRgb p) {
        const int sum = std::max({qRed(p), qGreen(p), qBlue(p)}) + std::min({qRed(p), qGreen(p), qBlue(p)});
        return bySum[sum] | (p & 0xff000000u);
    });
}

QImage castColorRange(const QImage &image, const CastColorParams &params)
{
    const QColor &a = params.start, &b = params.end;
    const int low[3] = {std::min(a.red(), b.red()), std::min(a.green(), b.green()),
                        std::min(a.blue(), b.blue())};
    const int high[3] = {std::max(a.red(), b.red()), std::max(a.green(), b.green()),
                         std::max(a.blue(), b.blue())};
    const QRgb replacement = params.replacement.rgb() & 0x00ffffffu;
    return mapPixels(image, [&](QRgb p) {
        const int v[3] = {qRed(p), qGreen(p), qBlue(p)};
        for (int c = 0; c < 3; ++c)
            if (v[c] < low[c] || v[c] > high[c])
                return p;
        return (p & 0xff000000u) | replacement;
    });
}

QImage adjustTint(const QImage &image, const TintParams &params)
{
    // Scaling rather than adding keeps black black. At the strongest level
    // green halves and red and blue gain a quarter (or the other way round),
    // so the picture's brightness moves less than its balance.
    const int level = std::clamp(params.level, -255, 255);
    const auto scale = [](double factor) {
        return makeTable([factor](int v) { return int(std::lround(v * factor)); });
    };
    const Table magenta = scale(1 + level / 1020.0);
    return mapChannels(image, magenta, scale(1 - level / 510.0), magenta);
}

QImage autoEnhance(const QImage &image, const AutoEnhanceParams &params)
{
    QImage src = workingCopy(image);
    const std::array<qint64, 256> counts = levelCounts(src);
    qint64 total = 0;
    for (qint64 n : counts)
        total += n;
    if (total == 0)
        return src;

    // The darkest and brightest levels kept once the clipped few are set
    // aside; the same for all channels, so the stretch does not shift hues.
    const qint64 clip = total * std::clamp(params.clipPerMille, 0, 499) / 1000;
    int low = 0, high = 255;
    for (qint64 seen = counts[0]; seen <= clip && low < 255; seen += counts[low])
        ++low;
    for (qint64 seen = counts[255]; seen <= clip && high > 0; seen += counts[high])
        --high;

    const double part = std::clamp(params.stretch, 0, 100) / 100.0;
    std::array<double, 256> levels{};
    for (int v = 0; v < 256; ++v) {
        const double stretched = high > low ? std::clamp((v - low) * 255.0 / (high - low), 0.0, 255.0) : v;
        levels[v] = v + (stretched - v) * part;
    }

    // The gamma that takes the stretched picture's mean brightness part of
    // the way to middle grey, held within 0.5..2 so one dark or bright
    // picture is not turned over.
    double mean = 0;
    for (int v = 0; v < 256; ++v)
        mean += levels[v] * double(counts[v]);
    mean /= double(total);
    double exponent = 1;
    if (mean > 0.5 && mean < 254.5) {
        const double target = mean + (127.5 - mean) * std::clamp(params.midtones, 0, 100) / 100.0;
        exponent = std::clamp(std::log(target / 255) / std::log(mean / 255), 0.5, 2.0);
    }

    const Table tone =
        makeTable([&](int v) { return int(std::lround(255 * std::pow(levels[v] / 255, exponent))); });
    const int vivid = 100 + std::max(params.saturation, -100);
    return mapPixels(src, [&](QRgb p) {
        return saturate(qRgba(tone[qRed(p)], tone[qGreen(p)], tone[qBlue(p)], qAlpha(p)), vivid);
    });
}

QImage removeRedEyes(const QImage &image, const RedEyeParams &)
{
    // A pixel is corrected in full when its red is at least twice the mean
    // of green and blue and at least 80, not at all below 1.5 times that
    // mean or below 40, and in proportion between, so the edge of a pupil
    // fades into the iris instead of showing a seam. Weights are out of 256.
    return mapPixels(image, [](QRgb p) {
        const int r = qRed(p), greenBlue = qGreen(p) + qBlue(p);
        const int byRatio = std::clamp(256 * (4 * r - 3 * greenBlue) / std::max(greenBlue, 1), 0, 256);
        const int byBrightness = std::clamp((r - 40) * 256 / 40, 0, 256);
        const int weight = byRatio * byBrightness / 256;
        if (weight == 0)
            return p;
        const int mean = (greenBlue + 1) / 2;
        return qRgba(r - ((r - mean) * weight + 128) / 256, qGreen(p), qBlue(p), qAlpha(p));
    });
}

} // namespace lumora::imaging
