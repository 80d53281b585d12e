#pragma once
// Operations that change each pixel's colour from that pixel alone (tone
// curves, hue, saturation, colour replacement). The picture keeps its size
// and its alpha channel.
#include <QColor>
#include <QImage>

namespace lumora::imaging {

// Contrast raised by `percent` (0 unchanged, 100 twice as steep about the
// middle grey); negative values flatten towards grey.
struct ContrastParams
{
    int percent = 0;
};
QImage adjustContrast(const QImage &image, const ContrastParams &params);

// Hue turned by `hue` degrees; saturation and luminosity moved by a percent
// of their range (-100..100) in HSL.
struct HslParams
{
    int hue = 0;
    int saturation = 0;
    int luminosity = 0;
};
QImage shiftHsl(const QImage &image, const HslParams &params);

// Saturation changed by `amount` percent (-100 grey, 100 twice as vivid).
struct SaturationParams
{
    int amount = 0;
};
QImage adjustSaturation(const QImage &image, const SaturationParams &params);

// A value added to each channel (-255..255), limited to 0..255.
struct IntensityParams
{
    int red = 0;
    int green = 0;
    int blue = 0;
};
QImage addIntensity(const QImage &image, const IntensityParams &params);

// Each channel v becomes 255 * (v / 255) ^ (1 / gamma); 1 is unchanged.
struct GammaParams
{
    double gamma = 1.0;
};
QImage gammaCorrect(const QImage &image, const GammaParams &params);

// Every pixel takes the hue (degrees) and saturation (percent) given, and
// its own lightness scaled by 2 * luminosity (0.5 keeps it).
struct ColorizeParams
{
    int hue = 100;
    int saturation = 0;
    double luminosity = 0.5;
};
QImage colorize(const QImage &image, const ColorizeParams &params);

// Pixels whose red, green and blue each lie between the start and end
// colours' values (either order) take the replacement colour.
struct CastColorParams
{
    QColor start = Qt::black;
    QColor end = Qt::black;
    QColor replacement = Qt::black;
};
QImage castColorRange(const QImage &image, const CastColorParams &params);

// Tint: the green-magenta balance moved by `level` (-255..255, positive
// towards magenta).
struct TintParams
{
    int level = 0;
};
QImage adjustTint(const QImage &image, const TintParams &params);

// One-click enhancement: a levels stretch, a midtone gamma and a saturation
// lift, worked out from the picture's own histogram.
struct AutoEnhanceParams
{
    int stretch = 60;     // percent of the way to a full levels stretch
    int saturation = 20;  // percent more vivid
    int midtones = 25;    // percent of the way the mean brightness moves to middle grey
    int clipPerMille = 2; // of the darkest and of the brightest values let become black or white
};
QImage autoEnhance(const QImage &image, const AutoEnhanceParams &params);

// Red eyes: strongly red pixels lose their red cast; meant for a selection
// around the eyes.
struct RedEyeParams
{
};
QImage removeRedEyes(const QImage &image, const RedEyeParams &params);

} // namespace lumora::imaging
