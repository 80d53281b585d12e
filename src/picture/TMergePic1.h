#pragma once
// The merge dialog of the picture window: pictures added one by one become
// the layers of one picture. Layer 0 is the first picture (the view's own
// picture, which sets the merged size), every later one a layer on top,
// placed at the top-left and dragged anywhere with the mouse. The strip
// beside shows one thumbnail per layer; the slider sets the chosen layer's
// opacity (0 transparent, 255 opaque).
//
// The window calls exec(). OK merges the layers (over white where they are
// transparent), writes mergedPath() as JPEG, clears StopRequested and
// answers Accepted; the window then loads that file. OK with no picture does
// nothing; a write that fails is reported and the dialog stays open. Cancel,
// Escape or closing set StopRequested. Every showing starts empty.

#include "imaging/Layers.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QListWidget;
class QSlider;

namespace lumora::imaging {
class PictureView;
}

class TMergePic1 : public QDialog
{
    Q_OBJECT
public:
    explicit TMergePic1(QWidget *parent = nullptr);

    // The file the Open button adds, empty when the user changed his mind:
    // the picture open dialog; tests answer in its place.
    std::function<QString(QWidget *parent)> choosePicture;

    // AppFolder + "/Pictures/a.jpg".
    static QString mergedPath();

    int layerCount() const { return int(m_thumbs.size()); }
    // The layer under the strip's selection, -1 with none.
    int currentLayer() const { return m_current; }
    // Layer i as it will be merged (0 is the first picture).
    lumora::imaging::Layer layer(int i) const;

public slots:
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *) override;
    void changeEvent(QEvent *) override;

private:
    void Open1BtnClick();
    void DelImage1BtnClick();
    void addPicture(const QString &path);
    void setLayer(int i, const lumora::imaging::Layer &l);
    void setCurrent(int i);
    void rebuildStrip();
    void TrackBar1Change(int value);
    // The view's picture: layer 0 as it shows at its opacity.
    void showBase();
    QImage canvas() const;
    QImage merged() const;
    // The topmost layer holding the picture point, -1 for none.
    int layerAt(QPointF at) const;
    void Image1MousePress(QPointF at, Qt::MouseButton button);
    void Image1MouseMove(QPointF at);

    lumora::imaging::PictureView *Image1 = nullptr;
    QListWidget *ImageM = nullptr;
    QSlider *TrackBar1 = nullptr;
    // Layer 0; the view shows it over white while it is not opaque.
    lumora::imaging::Layer m_base;
    QList<QImage> m_thumbs; // one per layer
    QStringList m_names;    // the file of each layer
    bool m_first = true;    // the next picture added is layer 0
    int m_current = -1;
    int m_dragged = -1; // the layer the mouse moves, or -1
    QPointF m_grab;     // where the layer was taken, from its top-left
};
