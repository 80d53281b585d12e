#pragma once
// The picture view of the picture windows: one picture with its layers and
// selection, zoomed, fitted or centred on a plain or gradient background,
// panned by dragging, with mouse positions reported in picture pixels.
//
// Threads: UI thread only. Large pictures shown below 100 % are painted
// from a scaled copy made once per zoom, never rescaled on every paint.
#include "imaging/Layers.h"
#include "imaging/Selection.h"

#include <QAbstractScrollArea>

#include <functional>

namespace lumora::imaging {

class PictureView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class Tool
    {
        None,   // mouse events are only reported
        Pan,    // dragging moves the picture
        Select, // dragging draws a selection of selectionKind()
        // The picture scrolls with the pointer, no button held: the pointer's
        // place in the view is the place shown of the picture.
        MovingScroll
    };

    explicit PictureView(QWidget *parent = nullptr);

    // `prescaled`, when given, is the picture already scaled to the size it
    // will be shown at (made on a worker), so the first paint of a large
    // picture below 100 % does not have to scale it on the UI thread.
    void setImage(const QImage &image, const QImage &prescaled = QImage());
    const QImage &image() const { return m_image; }
    // Drawing in place: `edit` changes the picture's pixels and returns the
    // area it changed (picture pixels); only that part of the scaled copy and
    // of the view is redrawn, so a stroke on a large photo keeps up with the
    // pointer.
    void editImage(const std::function<QRegion(QImage &)> &edit);
    // A reduced decode standing in for a picture of fullSize until the
    // picture itself is set: drawn at the place and size the picture will
    // have, mouse positions in the picture's pixels. image() stays null
    // meanwhile, so nothing edits or saves the stand-in.
    void setPreview(const QImage &reduced, QSize fullSize);
    bool hasPreview() const { return !m_preview.isNull(); }
    // Something to show: the picture or its stand-in.
    bool hasPicture() const { return !m_image.isNull() || !m_preview.isNull(); }
    // The picture's size in pixels, also while only its stand-in is shown.
    QSize pictureSize() const { return m_image.isNull() ? m_previewSize : m_image.size(); }

    double zoomPercent() const { return m_zoom * 100; }
    void setZoomPercent(double percent);
    // The zoom that shows the whole picture in the view.
    double fitZoomPercent() const;
    void fit() { setZoomPercent(fitZoomPercent()); }
    // Zooms keeping the picture's point under viewPoint where it is (the
    // pointer of a Ctrl+wheel); the automatic fit is off afterwards, as the
    // user chose a zoom of his own.
    void zoomAbout(double percent, QPointF viewPoint);
    // The zoom steps of the keyboard and the wheel, about the view's centre.
    void zoomIn();
    void zoomOut();

    // Applied whenever the picture or the view's size changes: shrink
    // pictures larger than the view, stretch smaller ones; both is AutoFit.
    void setAutoShrink(bool on);
    void setAutoStretch(bool on);
    void setAutoFit(bool on)
    {
        setAutoShrink(on);
        setAutoStretch(on);
    }
    bool autoShrink() const { return m_autoShrink; }
    bool autoStretch() const { return m_autoStretch; }

    void setBackground(const QColor &colour);
    // A vertical gradient from `top` to `bottom`; an invalid bottom turns it off.
    void setBackgroundGradient(const QColor &top, const QColor &bottom);

    void setLayers(const QList<Layer> &layers);
    const QList<Layer> &layers() const { return m_layers; }

    void setSelection(const Selection &selection);
    const Selection &selection() const { return m_selection; }
    void setTool(Tool tool) { m_tool = tool; }
    Tool tool() const { return m_tool; }
    void setSelectionKind(Selection::Kind kind) { m_selectionKind = kind; }

    // The size of the scaled copy the view paints a picture of pictureSize
    // from once it is set, for a view of `viewport` (maximumViewportSize())
    // with these settings; empty when the picture is painted unscaled. Lets a
    // worker scale a decoded picture before it reaches the view.
    static QSize scaledCopySize(QSize pictureSize, QSize viewport, bool autoShrink, bool autoStretch,
                                double zoomPercent);

    QPointF viewToBitmap(QPointF viewPoint) const;
    QPointF bitmapToView(QPointF bitmapPoint) const;

signals:
    void selectionChanged();
    void mousePressed(QPointF bitmapPoint, Qt::MouseButton button);
    void mouseMoved(QPointF bitmapPoint);
    void mouseReleased(QPointF bitmapPoint, Qt::MouseButton button);
    void doubleClicked(QPointF bitmapPoint);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    // Ctrl+wheel zooms about the pointer; the wheel alone scrolls.
    void wheelEvent(QWheelEvent *event) override;

private:
    QSizeF displaySize() const;
    QPointF origin() const;
    void applyAutoZoom();
    void updateScrollBars();
    const QImage &scaledCache();

    QImage m_image;
    QImage m_preview; // stand-in for a picture of m_previewSize, while m_image is null
    QSize m_previewSize;
    QImage m_cache; // m_image at the current zoom, for large pictures below 100 %
    double m_cacheZoom = 0;
    double m_zoom = 1.0;
    bool m_autoShrink = false;
    bool m_autoStretch = false;
    QColor m_background = Qt::gray;
    QColor m_gradientBottom;
    QList<Layer> m_layers;
    Selection m_selection;
    Tool m_tool = Tool::None;
    Selection::Kind m_selectionKind = Selection::Kind::Rectangle;
    QPoint m_dragStart;
    QPointF m_dragStartBitmap;
    QPoint m_scrollAtDragStart;
    bool m_dragging = false;
};

} // namespace lumora::imaging
