/*
 * Computes sizes, file paths and resized images for the picture window's dialogs, in free
 * functions that keep no state. The image functions pass the pixel work to applyOperation under an
 * operation name: resize, canvas or crop. Scaling in applyResize and areaCapture goes through
 * resampleTo, so its handling of empty targets and failed results holds there too. The path
 * functions only build strings and touch no file.
 */
#include "ResizeMath.h"

#include "imaging/Geometry.h"
#include "imaging/Operations.h"
#include "imaging/Resample.h"

#include <limits>

namespace resizemath {

namespace img = lumora::imaging;

std::optional<int> proportionalSide(int value, int numerator, int denominator)
{
    if (numerator <= 0 || denominator <= 0)
        return std::nullopt;
    // Whole numbers throughout: a double could put an exact half a hair on
    // either side and round the wrong way.
    const qint64 product = qint64(value) * numerator;
    const bool negative = product < 0;
    // Rounding works on the magnitude because % takes the sign of the dividend: a negative product
    // would leave a negative rest, which never reaches half the denominator.
    const qint64 magnitude = negative ? -product : product;
    qint64 quotient = magnitude / denominator;
    const qint64 twiceRest = 2 * (magnitude % denominator);
    // 7 × 1 / 2 gives quotient 3 and an exact half; 3 is odd, so the result is 4. 5 × 1 / 2 gives
    // quotient 2 with the same half and stays 2.
    if (twiceRest > denominator || (twiceRest == denominator && quotient % 2 != 0))
        ++quotient;
    if (negative)
        quotient = -quotient;
    constexpr qint64 lo = std::numeric_limits<int>::min();
    constexpr qint64 hi = std::numeric_limits<int>::max();
    // Clamping comes before the cast, as the quotient can exceed an int: 2000000000 × 3 / 1
    // becomes 2147483647.
    return int(qBound(lo, quotient, hi));
}

QImage resampleTo(const QImage &picture, QSize target)
{
    if (picture.isNull() || target.isEmpty())
        return picture;
    const QImage out =
        img::applyOperation("resize", picture, img::ResampleParams{target, img::ResampleFilter::None});
    // A size too large to allocate gives a null picture; keep the old one.
    return out.isNull() ? picture : out;
}

QImage applyResize(const QImage &picture, QSize target, bool resample, const QColor &background)
{
    if (picture.isNull() || target.isEmpty())
        return picture;
    if (resample)
        return resampleTo(picture, target);
    QColor fill = background;
    fill.setAlpha(255);
    const QImage out = img::applyOperation("canvas", picture, img::CanvasParams{target, fill});
    return out.isNull() ? picture : out;
}

QString newImagePath(const QString &name, const QString &appFolder)
{
    QString path = name.trimmed();
    if (path.isEmpty())
        return {};
    if (!path.contains(QLatin1Char('/')))
        path = appFolder + QStringLiteral("/Pictures/") + path;
    // Only the file name counts: the application folder itself may have a
    // dot in it (~/.local/share/lumora).
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (!fileName.contains(QLatin1Char('.')))
        path += QStringLiteral(".JPG");
    return path;
}

QString captureFilePath(const QString &name, const QString &appFolder)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return appFolder + QStringLiteral("/Temp/a.jpg");
    if (name.contains(QLatin1Char('/')))
        return name;
    return appFolder + QStringLiteral("/Pictures/") + trimmed;
}

QImage areaCapture(const QImage &captured, int captureLeft, int captureTop, QSize target)
{
    if (captured.isNull())
        return captured;
    // A negative margin counts as 0, otherwise the rectangle would reach outside the capture.
    const int left = qMax(0, captureLeft);
    const int top = qMax(0, captureTop);
    // Margins come off both sides: a 100 × 80 capture with left 10 and top 5 keeps 80 × 70 pixels
    // from (10, 5).
    const QRect inner(left, top, captured.width() - 2 * left, captured.height() - 2 * top);
    QImage picture = captured;
    if (!inner.isEmpty())
        picture = img::applyOperation("crop", captured, img::CropParams{inner});
    return resampleTo(picture, target);
}

} // namespace resizemath
