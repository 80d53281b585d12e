/*
 * Paints stamps, strokes, figures, fills and text into a QImage, and measures where a picture's
 * content lies. The pencil, eraser and flood fill write 32-bit values straight into the rows and
 * do nothing unless isDrawable() accepts the format, while stamps and figures go through QPainter.
 * A rubber band needs an order of calls: the caller keeps a copy of the picture, draws a figure,
 * hands the region from drawFigure() with that copy to restoreArea(), and only then draws the
 * next. No drawing state is kept between calls; the spray's random generator belongs to the
 * caller.
 */
#include "Drawing.h"

#include "Filters.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace lumora::imaging::drawing {

namespace {

// Both formats hold one straight-alpha QRgb per pixel, which the casts of scanLine() below rely
// on. A null picture has neither format, so callers that ask here need no separate null test.
bool isDrawable(const QImage &picture)
{
    return picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
}

// Walks the pixels of the segment from `from` to `to` (Bresenham), both ends
// included.
template <typename F> void forEachPoint(QPoint from, QPoint to, F visit)
{
    int x = from.x(), y = from.y();
    const int dx = std::abs(to.x() - x), dy = -std::abs(to.y() - y);
    const int sx = x < to.x() ? 1 : -1, sy = y < to.y() ? 1 : -1;
    // err weighs the step in x against the step in y. From (0,0) to (3,1) it starts at 3 - 1 = 2,
    // and the points visited are (0,0), (1,0), (2,1) and (3,1).
    int err = dx + dy;
    for (;;) {
        visit(QPoint(x, y));
        if (x == to.x() && y == to.y())
            return;
        // Taken once, before either step changes err: both tests must see the same value, and when
        // both pass the step is diagonal.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void fillPixels(QImage &picture, const QRect &area, QRgb value)
{
    // Clipping first keeps the writes inside the rows; an area wholly outside gives an empty
    // rectangle and the loop does not run.
    const QRect r = area & picture.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        // QRect::right() is the last column inside, so the end pointer is one past it.
        std::fill(line + r.left(), line + r.right() + 1, value);
    }
}

// An empty rectangle counts as nothing, so a running total can start as a default QRect without
// pulling in the point (0,0).
QRect unite(const QRect &a, const QRect &b)
{
    return a.isEmpty() ? b : b.isEmpty() ? a : a | b;
}

} // namespace

QImage drawable(const QImage &picture)
{
    if (picture.isNull() || isDrawable(picture))
        return picture;
    // Premultiplied and paletted pictures are converted here as well, so callers must go on with
    // the returned picture, not the one they passed.
    return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

QPen penFor(const QColor &colour, int width)
{
    if (width < 2) {
        // A negative width becomes 0. Being cosmetic, the pen keeps its width under any painter
        // transform.
        QPen pen(colour, std::max(0, width), Qt::SolidLine);
        pen.setCosmetic(true);
        return pen;
    }
    return QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

QImage brushStamp(BrushShape shape, int size, const QColor &colour, std::mt19937 &random)
{
    if (size < 1)
        return {};
    QImage stamp(size, size, QImage::Format_ARGB32);
    stamp.fill(Qt::transparent);
    // The colour's own alpha is dropped, so a stamp's pixels are either opaque or clear.
    const QColor opaque(colour.red(), colour.green(), colour.blue());
    switch (shape) {
    case BrushShape::Square:
        stamp.fill(opaque);
        break;
    case BrushShape::Circle: {
        QPainter p(&stamp);
        p.setPen(Qt::NoPen);
        p.setBrush(opaque);
        p.drawEllipse(QRect(0, 0, size, size));
        break;
    }
    case BrushShape::Spray: {
        // A size of 1 would make r 0, and the search for a place inside the circle below would
        // never end.
        if (size <= 1)
            break;
        const int r = size / 2;
        std::uniform_int_distribution<int> place(0, size - 1);
        const QRgb value = opaque.rgba();
        for (int dot = 0; dot < size * 3 + 1; ++dot) {
            int x, y;
            // Places outside the circle are drawn again, which keeps the dots evenly spread. For
            // size 5, r is 2 and 16 dots are placed; several may fall on the same pixel.
            do {
                x = place(random);
                y = place(random);
            } while ((x - r) * (x - r) + (y - r) * (y - r) >= r * r);
            stamp.setPixel(x, y, value);
        }
        break;
    }
    }
    return stamp;
}

QPoint stampOrigin(QPoint at, int size)
{
    // Integer halving puts the extra pixel of an even size before the point: at x = 10, size 5
    // covers 8 to 12 and size 4 covers 8 to 11.
    return at - QPoint(size / 2, size / 2);
}

QRect paintStamp(QImage &picture, const QImage &stamp, QPoint topLeft)
{
    if (picture.isNull() || stamp.isNull())
        return {};
    // Only the part inside the picture is reported as changed; the painter clips the drawing
    // itself.
    const QRect r = QRect(topLeft, stamp.size()) & picture.rect();
    if (r.isEmpty())
        return {};
    QPainter p(&picture);
    p.drawImage(topLeft, stamp);
    return r;
}

QRect paintStroke(QImage &picture, const QImage &stamp, QPoint from, QPoint to, int spacing)
{
    if (picture.isNull() || stamp.isNull())
        return {};
    const QPoint d = to - from;
    const double length = std::hypot(d.x(), d.y());
    // Rounded down, then the steps are spread evenly so that the last lands on `to`. A length of
    // 10 with spacing 4 gives 2 steps, with stamps at 5 and 10. Equal ends still give one stamp.
    const int steps = std::max(1, int(length / std::max(1, spacing)));
    const int size = stamp.width();
    QRect changed;
    QPainter p(&picture);
    // Starting at 1 leaves out `from`: the stamp there is the caller's to paint, and joined
    // segments do not stamp their shared point twice.
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + QPoint(int(std::lround(d.x() * double(i) / steps)),
                                        int(std::lround(d.y() * double(i) / steps)));
        const QPoint origin = stampOrigin(at, size);
        p.drawImage(origin, stamp);
        changed = unite(changed, QRect(origin, stamp.size()) & picture.rect());
    }
    return changed;
}

QRect pencil(QImage &picture, QPoint from, QPoint to, const QColor &colour)
{
    if (!isDrawable(picture))
        return {};
    const QRgb value = colour.rgb() | 0xff000000u;
    QRect changed;
    forEachPoint(from, to, [&](QPoint at) {
        // Points outside are skipped rather than ending the walk, since a segment may start
        // outside and enter the picture later.
        if (!picture.rect().contains(at))
            return;
        reinterpret_cast<QRgb *>(picture.scanLine(at.y()))[at.x()] = value;
        changed = unite(changed, QRect(at, QSize(1, 1)));
    });
    return changed;
}

QRect erase(QImage &picture, QPoint from, QPoint to, int size, const QColor &colour)
{
    if (!isDrawable(picture))
        return {};
    size = std::max(1, size);
    // Written directly instead of painted, because drawing a transparent colour over a pixel with
    // normal blending would leave it as it was.
    const QRgb value =
        picture.hasAlphaChannel() ? (colour.rgb() & 0x00ffffffu) : (colour.rgb() | 0xff000000u);
    QRect changed;
    forEachPoint(from, to, [&](QPoint at) {
        const QRect square = QRect(stampOrigin(at, size), QSize(size, size)) & picture.rect();
        if (square.isEmpty())
            return;
        fillPixels(picture, square, value);
        changed = unite(changed, square);
    });
    return changed;
}

QRegion figureArea(Figure figure, QPoint a, QPoint b, int penWidth, bool filled)
{
    // Square caps and mitred corners reach out by up to the pen's width.
    const int margin = std::max(1, penWidth) + 2;
    const QRect box = QRect(a, b).normalized();
    // A filled figure can change everything inside its box, so the grown box is the whole answer.
    if (filled && figure != Figure::Line)
        return box.adjusted(-margin, -margin, margin, margin);
    QPainterPath path;
    switch (figure) {
    case Figure::Line:
        path.moveTo(a);
        path.lineTo(b);
        break;
    case Figure::Rectangle:
        path.addRect(QRectF(box.topLeft(), QSizeF(box.size())));
        break;
    case Figure::Ellipse:
        path.addEllipse(QRectF(box.topLeft(), QSizeF(box.size())));
        break;
    }
    // Squares a step apart along the outline, each reaching a step and the
    // pen's margin around its point, so together they hold the whole band.
    constexpr int step = 32;
    const qreal length = path.length();
    const int pieces = std::max(1, int(std::ceil(length / step)));
    // Any outline point lies within half a step of a sampled one; the extra 1 covers the rounding
    // to whole pixels. A pen of 3 gives margin 5 and half 22, so squares 44 wide stand 32 apart.
    const int half = step / 2 + margin + 1;
    QRegion area;
    for (int i = 0; i <= pieces; ++i) {
        // The last distance is cut to the path's end: a length of 100 gives 4 pieces, sampled at
        // 0, 32, 64, 96 and 100.
        const QPointF at = path.pointAtPercent(path.percentAtLength(std::min(length, qreal(i) * step)));
        area += QRect(at.toPoint() - QPoint(half, half), QSize(2 * half, 2 * half));
    }
    return area;
}

QRegion drawFigure(QImage &picture, Figure figure, QPoint a, QPoint b, const QPen &pen, const QColor &fill)
{
    if (picture.isNull())
        return {};
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen opaque = pen;
    QColor c = pen.color();
    c.setAlpha(255);
    opaque.setColor(c);
    p.setPen(opaque);
    const bool filled = fill.isValid() && figure != Figure::Line;
    if (filled)
        p.setBrush(QColor(fill.red(), fill.green(), fill.blue()));
    else
        p.setBrush(Qt::NoBrush);
    // Both corners lie on the outline.
    const QRect box(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                    QSize(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
    switch (figure) {
    case Figure::Line:
        if (a == b)
            p.drawPoint(a);
        else
            p.drawLine(a, b);
        break;
    case Figure::Rectangle:
        p.drawRect(box);
        break;
    case Figure::Ellipse:
        p.drawEllipse(box);
        break;
    }
    // Uses the same pen width and fill choice as the drawing, so the region covers what was
    // painted; it may also hold untouched pixels.
    return figureArea(figure, a, b, pen.width(), filled) & picture.rect();
}

QRegion restoreArea(QImage &picture, const QImage &saved, const QRegion &area)
{
    const QRegion within = area & picture.rect() & saved.rect();
    for (const QRect &r : within) {
        if (saved.format() == picture.format()) {
            // Offsets count 4 bytes a pixel, so this branch requires both pictures to be in a
            // 32-bit format, as drawable() returns.
            const int bytes = r.width() * 4;
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::memcpy(picture.scanLine(y) + r.left() * 4, saved.constScanLine(y) + r.left() * 4,
                            size_t(bytes));
        } else {
            QPainter p(&picture);
            // Source mode replaces pixels instead of blending, so transparent pixels of the saved
            // picture come back transparent.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(r.topLeft(), saved, r);
        }
    }
    return within;
}

QRect floodFill(QImage &picture, QPoint seed, const QColor &fill, int tolerance)
{
    if (!isDrawable(picture) || !picture.rect().contains(seed))
        return {};
    const int w = picture.width(), h = picture.height();
    const QRgb start = picture.pixel(seed);
    const int sr = qRed(start), sg = qGreen(start), sb = qBlue(start);
    // Compares with the seed's original colour, read before anything is painted, and ignores
    // alpha. With tolerance 100, a seed red of 200 accepts 100 to 255.
    const auto matches = [&](QRgb p) {
        return std::abs(qRed(p) - sr) <= tolerance && std::abs(qGreen(p) - sg) <= tolerance &&
               std::abs(qBlue(p) - sb) <= tolerance;
    };
    const QRgb value = fill.rgb() | 0xff000000u;
    // The fill colour may itself be within the tolerance, so pixels done are
    // remembered rather than recognised by their colour.
    std::vector<bool> done(size_t(w) * size_t(h));
    // An explicit stack instead of recursion, so a large region cannot exhaust the call stack.
    std::vector<QPoint> pending{seed};
    int left = seed.x(), right = seed.x(), top = seed.y(), bottom = seed.y();
    while (!pending.empty()) {
        const QPoint at = pending.back();
        pending.pop_back();
        const int y = at.y();
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        const size_t row = size_t(y) * size_t(w);
        // A pixel can be pushed more than once, or be filled by another run while it waits, so it
        // is checked again when taken.
        if (done[row + size_t(at.x())] || !matches(line[at.x()]))
            continue;
        int x0 = at.x(), x1 = at.x();
        while (x0 > 0 && !done[row + size_t(x0 - 1)] && matches(line[x0 - 1]))
            --x0;
        while (x1 < w - 1 && !done[row + size_t(x1 + 1)] && matches(line[x1 + 1]))
            ++x1;
        for (int x = x0; x <= x1; ++x) {
            line[x] = value;
            done[row + size_t(x)] = true;
        }
        left = std::min(left, x0);
        right = std::max(right, x1);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        // One seed per run of matching pixels in the rows above and below.
        for (const int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= h)
                continue;
            const auto *next = reinterpret_cast<const QRgb *>(picture.constScanLine(ny));
            const size_t nrow = size_t(ny) * size_t(w);
            // Matches at x = 0, 1, 3 and 4 push only 0 and 3, as each seed widens to its full run
            // once taken, even beyond x0 and x1. Only pixels straight above and below are looked
            // at, so the fill does not pass through diagonal gaps.
            bool inRun = false;
            for (int x = x0; x <= x1; ++x) {
                const bool open = !done[nrow + size_t(x)] && matches(next[x]);
                if (open && !inRun)
                    pending.emplace_back(x, ny);
                inRun = open;
            }
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// --- text -------------------------------------------------------------------

QStringList textLines(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n"));
    // Empty lines are kept and hold their place in the spacing; an empty text gives one empty
    // line.
    QStringList lines = text.split(breaks);
    if (lines.size() > 51)
        lines.erase(lines.begin() + 51, lines.end());
    return lines;
}

QRect textFrame(QPoint at, int size, int longest, int lines, int fontHeight)
{
    // The width counts characters instead of measuring them. At (100,100) with size 12, longest 5,
    // 2 lines and font height 13, the step is 10 and the frame runs from (50,57) to (210,180).
    const int lineStep = int(std::lround(size / 1.2));
    return QRect(QPoint(at.x() - 50, at.y() - fontHeight - 30),
                 QPoint(at.x() + 50 + size * longest, at.y() + 60 + lineStep * lines));
}

QRect placeText(QImage &picture, QPoint at, const PlacedText &text)
{
    if (!isDrawable(picture))
        return {};
    const QStringList lines = textLines(text.text);
    qsizetype longest = 0;
    for (const QString &line : lines)
        longest = std::max(longest, line.size());
    QRect changed;
    if (text.frame) {
        const QRect frame = textFrame(at, text.size, int(longest), int(lines.size()), text.canvasFontHeight);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(penFor(QColor(text.frameColour.rgb()), 1));
        p.setBrush(Qt::NoBrush);
        // Both corners on the frame.
        p.drawRect(QRect(frame.topLeft(), frame.size() - QSize(1, 1)));
        changed = frame & picture.rect();
    }
    QFont font = text.font;
    font.setPixelSize(std::max(1, 2 * text.size));
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font);
    const double blurReach = 3 * 2.0;
    // The shadow's blur reach of 6, its offset of 3 and 2 pixels to spare make 11. blurReach is
    // three times the blur radius set below, so the radius, the offsets and this margin must
    // change together.
    const int margin = int(std::ceil(blurReach)) + 3 + 2;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.isEmpty())
            continue;
        // An empty line was skipped but still counted in i, so it leaves a gap. With size 10 the
        // lines start 25 pixels apart, straight down whatever the angle.
        const QPoint origin(at.x(), at.y() + i * (text.size + 15));
        // Each line is drawn on a layer just large enough for its letters,
        // turned about the line's top-left, with room for the shadow.
        QTransform turn;
        turn.translate(origin.x(), origin.y());
        // Qt turns clockwise for positive angles because y points down, hence the minus sign. The
        // rotation comes after the translation in code so that it applies first, about the line's
        // own origin.
        turn.rotate(-text.angle);
        const QRect cell(0, 0, metrics.horizontalAdvance(line), metrics.height());
        const QRect box = turn.mapRect(cell).adjusted(-margin, -margin, margin, margin);
        QImage layer(box.size(), QImage::Format_ARGB32);
        // The layer is clear where no letter is (the white of a classic
        // layer made transparent, without losing white letters with it).
        layer.fill(Qt::transparent);
        {
            // The enclosing block ends this painter before the filters read the layer.
            QPainter p(&layer);
            p.setRenderHint(QPainter::TextAntialiasing, false);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setFont(font);
            p.setPen(QColor(text.colour.rgb()));
            // Turns the letters into picture coordinates first, then shifts them so that the box's
            // corner is the layer's (0,0).
            p.setTransform(turn * QTransform::fromTranslate(-box.x(), -box.y()));
            // drawText() takes the baseline, so the ascent brings the top of the letters to the
            // top of the cell.
            p.drawText(QPoint(0, metrics.ascent()), line);
        }
        SoftShadowParams soft;
        soft.radius = 2.0;
        soft.offsetX = soft.offsetY = 3;
        // Lets the layer grow to hold the shadow. With positive offsets it grows only to the right
        // and bottom, so box.topLeft() still places it; negative ones would shift the letters.
        soft.adaptSize = true;
        soft.color = text.shadow;
        soft.intensity = 100;
        layer = addSoftShadow(layer, soft);
        // Works on the alpha left by the soft shadow, so swapping the two filters would change the
        // result. Each pixel's alpha is kept, so clear parts stay clear.
        InnerShadowParams inner;
        inner.radius = 2.0;
        inner.offsetX = inner.offsetY = 3;
        inner.color = text.highlight;
        layer = addInnerShadow(layer, inner);
        QPainter p(&picture);
        p.drawImage(box.topLeft(), layer);
        // Uses the layer's size, not the box's, because the soft shadow enlarged it.
        changed = unite(changed, QRect(box.topLeft(), layer.size()) & picture.rect());
    }
    return changed;
}

QRect contentBounds(const QImage &picture, const QColor &background, int tolerance)
{
    if (picture.isNull())
        return {};
    // Gives rows of QRgb for any input format; the caller's picture is not changed.
    const QImage src = drawable(picture);
    const int br = background.red(), bg = background.green(), bb = background.blue();
    // Starts inside out, so the first differing pixel sets all four edges.
    int left = src.width(), right = -1, top = src.height(), bottom = -1;
    for (int y = 0; y < src.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const QRgb p = line[x];
            // Alpha plays no part. With a background of 250 and tolerance 10, a value of 240 is
            // still background and 239 is content.
            if (std::abs(qRed(p) - br) > tolerance || std::abs(qGreen(p) - bg) > tolerance ||
                std::abs(qBlue(p) - bb) > tolerance) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // The four edges move together, so right still at -1 means that no pixel differed.
    if (right < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace lumora::imaging::drawing
