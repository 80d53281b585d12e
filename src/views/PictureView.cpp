#include "PictureView.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace lumora::imaging {
namespace {

// Below this many pixels a picture is drawn straight from the original.
constexpr qint64 cacheThreshold = 4'000'000;
// Factors, not percent: 1 % to 6400 %. The lower bound also keeps m_zoom above zero, which the
// divisions by it rely on.
constexpr double minZoom = 0.01, maxZoom = 64.0;

} // namespace

PictureView::PictureView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("PictureView"));
    // Without tracking, moves with no button held would not arrive, and MovingScroll and
    // mouseMoved need them.
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// The new picture has to be in place before applyAutoZoom(), which reads its size. The scroll bars
// are updated separately because setZoomPercent() returns early when the zoom stays the same, even
// though the picture's size may differ.
void PictureView::setImage(const QImage &image, const QImage &prescaled)
{
    m_image = image;
    m_preview = QImage();
    m_previewSize = QSize();
    m_cache = QImage();
    m_cacheZoom = 0;
    applyAutoZoom();
    updateScrollBars();
    // Checked only now that m_zoom is final. A copy of any other size, say because the view was
    // resized while a worker scaled it, is ignored, and scaledCache() makes one at the next paint.
    if (!prescaled.isNull() && m_zoom < 1.0 &&
        prescaled.size() == displaySize().toSize().expandedTo(QSize(1, 1))) {
        m_cache = prescaled;
        m_cacheZoom = m_zoom;
    }
    viewport()->update();
}

// The edit must keep the picture's size, as neither zoom nor scroll ranges are worked out again
// here. The area it returns must cover all it changed, since nothing outside it is mended or
// repainted.
void PictureView::editImage(const std::function<QRegion(QImage &)> &edit)
{
    if (m_image.isNull())
        return;
    const QRegion changed = edit(m_image) & m_image.rect();
    if (changed.isEmpty())
        return;
    // scaledCache() compares only the zoom and would not notice changed pixels, so a copy that is
    // in use has to be mended here.
    const bool mendCache = !m_cache.isNull() && m_cacheZoom == m_zoom;
    QRegion inView;
    for (const QRect &r : changed) {
        if (mendCache) {
            // The scaled copy is mended where the picture changed, from a
            // slightly larger source area so the smoothing at the edges stays
            // right.
            const QRect source = r.adjusted(-2, -2, 2, 2) & m_image.rect();
            const QRectF scaled(QPointF(source.topLeft()) * m_zoom, QSizeF(source.size()) * m_zoom);
            const QRect target = scaled.toAlignedRect() & m_cache.rect();
            if (!target.isEmpty()) {
                // Worked back from the whole-pixel target so that both areas match exactly. At
                // zoom 0.25, a change of 8x8 at (100,100) widens to 12x12 at (98,98), scales to
                // 24.5..27.5 and rounds out to 4x4 at (24,24); its source is then 16x16 at
                // (96,96).
                const QRectF from(QPointF(target.topLeft()) / m_zoom, QSizeF(target.size()) / m_zoom);
                QPainter p(&m_cache);
                // Replaces the old pixels; blending would let them show through where the picture
                // is translucent.
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.drawImage(QRectF(target), m_image, from);
            }
        }
        const QRectF shown(bitmapToView(QPointF(r.topLeft())), QSizeF(r.size()) * m_zoom);
        inView += shown.toAlignedRect().adjusted(-2, -2, 2, 2);
    }
    viewport()->update(inView);
}

void PictureView::setPreview(const QImage &reduced, QSize fullSize)
{
    m_image = QImage();
    m_cache = QImage();
    m_cacheZoom = 0;
    m_preview = reduced;
    m_previewSize = fullSize.isEmpty() ? reduced.size() : fullSize;
    applyAutoZoom();
    updateScrollBars();
    viewport()->update();
}

void PictureView::zoomAbout(double percent, QPointF viewPoint)
{
    if (!hasPicture())
        return;
    // Taken before the zoom changes, as the conversion depends on the old zoom and scroll
    // position.
    const QPointF held = viewToBitmap(viewPoint);
    // Switched off before zooming: new scroll ranges can resize the viewport, and resizeEvent()
    // would then put the automatic zoom back.
    m_autoShrink = m_autoStretch = false;
    setZoomPercent(percent);
    // Scroll so the held point is under viewPoint again (where the picture
    // is larger than the view; a smaller one is centred anyway).
    const QPointF shown = held * m_zoom;
    // If the held point is (1000,500) and the zoom becomes 2, it lies at (2000,1000) in the scaled
    // picture; to appear at (300,200) in the view the bars go to 1700 and 800. The ranges are
    // already those of the new zoom, and setValue() clamps to them.
    horizontalScrollBar()->setValue(int(std::lround(shown.x() - viewPoint.x())));
    verticalScrollBar()->setValue(int(std::lround(shown.y() - viewPoint.y())));
    viewport()->update();
}

void PictureView::zoomIn()
{
    zoomAbout(zoomPercent() * 1.25, QRectF(viewport()->rect()).center());
}

void PictureView::zoomOut()
{
    zoomAbout(zoomPercent() / 1.25, QRectF(viewport()->rect()).center());
}

void PictureView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    const int steps = event->angleDelta().y();
    if (steps == 0) {
        event->ignore();
        return;
    }
    // One notch (120) is one zoom step; touchpads send smaller deltas.
    const double factor = std::pow(1.25, steps / 120.0);
    // A power makes partial steps multiply up to a whole one: two deltas of 60 give 1.118 each,
    // together 1.25, and -120 gives 0.8.
    zoomAbout(zoomPercent() * factor, event->position());
    event->accept();
}

// Leaves the automatic modes on, so with one of them active the next resize sets the zoom anew.
// The scaled copy is not dropped here; scaledCache() sees that its zoom no longer matches.
void PictureView::setZoomPercent(double percent)
{
    const double z = qBound(minZoom, percent / 100.0, maxZoom);
    if (qFuzzyCompare(z, m_zoom))
        return;
    m_zoom = z;
    updateScrollBars();
    viewport()->update();
}

double PictureView::fitZoomPercent() const
{
    const QSize picture = pictureSize();
    if (picture.isEmpty())
        return 100;
    // The size without scroll bars. With the current viewport size, a bar appearing or vanishing
    // would change the fit, which in turn could change the bars.
    const QSize v = maximumViewportSize();
    return qMin(double(v.width()) / picture.width(), double(v.height()) / picture.height()) * 100;
}

QSize PictureView::scaledCopySize(QSize pictureSize, QSize viewport, bool autoShrink, bool autoStretch,
                                  double zoomPercent)
{
    // A picture of exactly 2000x2000 is not above the threshold and needs no copy. One of
    // 4000x3000 in a 1000x600 view with autoShrink fits at min(25, 20) = 20 % and gives 800x600.
    // The result has to equal the size setImage() expects, or the worker's copy is not used.
    if (pictureSize.isEmpty() || qint64(pictureSize.width()) * pictureSize.height() <= cacheThreshold)
        return {};
    // The same arithmetic as fitZoomPercent, applyAutoZoom and setZoomPercent.
    const double fitPercent = qMin(double(viewport.width()) / pictureSize.width(),
                                   double(viewport.height()) / pictureSize.height()) *
                              100;
    double percent = zoomPercent;
    if ((autoShrink && fitPercent < 100) || (autoStretch && fitPercent > 100))
        percent = fitPercent;
    else if (autoShrink || autoStretch)
        percent = 100;
    const double zoom = qBound(minZoom, percent / 100.0, maxZoom);
    if (zoom >= 1.0)
        return {};
    return (QSizeF(pictureSize) * zoom).toSize().expandedTo(QSize(1, 1));
}

void PictureView::setAutoShrink(bool on)
{
    m_autoShrink = on;
    applyAutoZoom();
}

void PictureView::setAutoStretch(bool on)
{
    m_autoStretch = on;
    applyAutoZoom();
}

void PictureView::setBackground(const QColor &colour)
{
    // While a gradient is on, this replaces its top colour; the bottom one stays.
    m_background = colour;
    viewport()->update();
}

void PictureView::setBackgroundGradient(const QColor &top, const QColor &bottom)
{
    m_background = top;
    m_gradientBottom = bottom;
    viewport()->update();
}

void PictureView::setLayers(const QList<Layer> &layers)
{
    m_layers = layers;
    viewport()->update();
}

void PictureView::setSelection(const Selection &selection)
{
    m_selection = selection;
    viewport()->update();
    // Sent after the selection is stored, so a slot can read it back, and sent even if it is equal
    // to the old one.
    emit selectionChanged();
}

QSizeF PictureView::displaySize() const
{
    return QSizeF(pictureSize()) * m_zoom;
}

// Each axis is decided on its own: a picture shown at 400x900 in an 800x600 view, scrolled down by
// 120, starts at (200,-120).
QPointF PictureView::origin() const
{
    const QSizeF d = displaySize();
    const QSize v = viewport()->size();
    // A picture smaller than the window sits in its middle.
    const double x = d.width() < v.width() ? (v.width() - d.width()) / 2 : -horizontalScrollBar()->value();
    const double y = d.height() < v.height() ? (v.height() - d.height()) / 2 : -verticalScrollBar()->value();
    return {x, y};
}

// Not clipped: a point beside the picture gives coordinates below zero or beyond its size, and the
// mouse signals pass these on.
QPointF PictureView::viewToBitmap(QPointF viewPoint) const
{
    return (viewPoint - origin()) / m_zoom;
}

QPointF PictureView::bitmapToView(QPointF bitmapPoint) const
{
    return origin() + bitmapPoint * m_zoom;
}

void PictureView::applyAutoZoom()
{
    if (!hasPicture())
        return;
    // With only autoShrink on, a picture that would fit at 250 % is shown at 100 %, which also
    // undoes the shrinking of a larger one before it. With both modes off the zoom stays as it is.
    const double fitPercent = fitZoomPercent();
    if ((m_autoShrink && fitPercent < 100) || (m_autoStretch && fitPercent > 100))
        setZoomPercent(fitPercent);
    else if (m_autoShrink || m_autoStretch)
        setZoomPercent(100);
}

void PictureView::updateScrollBars()
{
    const QSizeF d = displaySize();
    const QSize v = viewport()->size();
    // Rounded up so the last fraction of a pixel can be reached: 1000.4 wide in a view of 800
    // scrolls from 0 to 201.
    horizontalScrollBar()->setRange(0, qMax(0, qCeil(d.width()) - v.width()));
    verticalScrollBar()->setRange(0, qMax(0, qCeil(d.height()) - v.height()));
    horizontalScrollBar()->setPageStep(v.width());
    verticalScrollBar()->setPageStep(v.height());
}

const QImage &PictureView::scaledCache()
{
    if (m_cacheZoom != m_zoom || m_cache.isNull()) {
        // The aspect ratio is already in the size, and keeping it again could cost a pixel against
        // displaySize(). The lower limit of 1x1 matters for narrow strips: 40 rows at 1 % would
        // round to none.
        m_cache = m_image.scaled(displaySize().toSize().expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
        m_cacheZoom = m_zoom;
    }
    return m_cache;
}

void PictureView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const QRect all = viewport()->rect();
    if (m_gradientBottom.isValid()) {
        QLinearGradient g(all.topLeft(), all.bottomLeft());
        g.setColorAt(0, m_background);
        g.setColorAt(1, m_gradientBottom);
        p.fillRect(all, g);
    } else {
        p.fillRect(all, m_background);
    }
    if (!hasPicture())
        return;
    const QRectF target(origin(), displaySize());
    const QRectF visible = target.intersected(QRectF(all));
    if (visible.isEmpty())
        return;
    // Returns before layers and selection are drawn, so these appear only on the picture itself.
    if (m_image.isNull()) {
        // The stand-in, stretched over the place of the picture.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, m_preview);
        return;
    }
    if (m_zoom < 1.0 && qint64(m_image.width()) * m_image.height() > cacheThreshold) {
        const QImage &cache = scaledCache();
        // The copy is already at view scale, so the source is only shifted: with the picture's
        // corner at (-300,-200), the view's corner shows copy pixel (300,200).
        p.drawImage(visible, cache, visible.translated(-target.topLeft()));
    } else {
        // Smoothing only when shrinking; enlarged pixels keep their hard edges.
        p.setRenderHint(QPainter::SmoothPixmapTransform, m_zoom < 1.0);
        const QRectF source((visible.topLeft() - target.topLeft()) / m_zoom, visible.size() / m_zoom);
        p.drawImage(visible, m_image, source);
    }
    // Scaling comes first and the shift second, as in bitmapToView(); the other way round the
    // origin would be scaled as well.
    const QTransform toView =
        QTransform::fromScale(m_zoom, m_zoom) * QTransform::fromTranslate(target.x(), target.y());
    for (const Layer &layer : m_layers) {
        if (!layer.visible || layer.image.isNull())
            continue;
        const QRectF box = toView.mapRect(QRectF(layer.position, layer.image.size()));
        p.setOpacity(layer.opacity);
        p.drawImage(box, layer.image);
        // Back to full opacity, so the dashed frame is solid even around a faint layer.
        p.setOpacity(1);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        // A one-pixel pen draws the right and bottom lines just outside the rectangle, so it is
        // shortened to keep them on the layer.
        p.drawRect(box.adjusted(0, 0, -1, -1));
    }
    if (m_selection.isActive()) {
        const QPainterPath outline = toView.map(m_selection.path());
        p.setRenderHint(QPainter::Antialiasing);
        // Black dashes over a white line keep the outline visible on dark and light pictures
        // alike.
        p.setPen(QPen(Qt::white, 1));
        p.drawPath(outline);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawPath(outline);
    }
}

void PictureView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    applyAutoZoom();
    updateScrollBars();
}

void PictureView::scrollContentsBy(int, int)
{
    // Everything is repainted, not shifted, because the background gradient stays fixed while the
    // picture moves.
    viewport()->update();
}

void PictureView::mousePressEvent(QMouseEvent *event)
{
    const QPointF at = viewToBitmap(event->position());
    emit mousePressed(at, event->button());
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_dragStart = event->position().toPoint();
    m_dragStartBitmap = at;
    m_scrollAtDragStart = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    if (m_tool == Tool::Select && m_selectionKind == Selection::Kind::Polygon) {
        // Each press adds a corner to the current polygon; a selection of another kind is replaced
        // by a new polygon.
        Selection s = m_selection.kind == Selection::Kind::Polygon ? m_selection : Selection{};
        s.kind = Selection::Kind::Polygon;
        s.polygon << at;
        setSelection(s);
    }
}

void PictureView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF at = viewToBitmap(event->position());
    emit mouseMoved(at);
    if (m_tool == Tool::MovingScroll) {
        const QSize vp = viewport()->size();
        if (vp.width() > 1 && vp.height() > 1) {
            const QPointF p = event->position();
            QScrollBar *h = horizontalScrollBar();
            QScrollBar *v = verticalScrollBar();
            // Dividing by the width less one lets the last pixel reach the end: in a view 801 wide
            // with a maximum of 1000, x = 200 scrolls to 250. The check above keeps the divisor
            // from being zero.
            h->setValue(int(std::lround(h->maximum() * qBound(0.0, p.x() / (vp.width() - 1), 1.0))));
            v->setValue(int(std::lround(v->maximum() * qBound(0.0, p.y() / (vp.height() - 1), 1.0))));
        }
        return;
    }
    if (!m_dragging)
        return;
    if (m_tool == Tool::Pan) {
        const QPoint delta = event->position().toPoint() - m_dragStart;
        // Measured from the start of the drag, not from the last move, so after running into an
        // edge the picture meets the pointer again at the same spot.
        horizontalScrollBar()->setValue(m_scrollAtDragStart.x() - delta.x());
        verticalScrollBar()->setValue(m_scrollAtDragStart.y() - delta.y());
    } else if (m_tool == Tool::Select && m_selectionKind != Selection::Kind::Polygon) {
        Selection s;
        s.kind = m_selectionKind;
        // The start is kept in picture pixels, so it holds even if the view scrolls during the
        // drag. normalized() allows dragging up or to the left.
        s.rect = QRectF(m_dragStartBitmap, at).normalized();
        setSelection(s);
    }
}

void PictureView::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared before the signal, so moves that arrive while a slot is still busy no longer pan or
    // select.
    m_dragging = false;
    emit mouseReleased(viewToBitmap(event->position()), event->button());
}

void PictureView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click ends a polygon; the point of its second press is a duplicate.
    if (m_tool == Tool::Select && m_selection.kind == Selection::Kind::Polygon &&
        m_selection.polygon.size() > 1) {
        Selection s = m_selection;
        s.polygon.removeLast();
        setSelection(s);
    }
    emit doubleClicked(viewToBitmap(event->position()));
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

} // namespace lumora::imaging
