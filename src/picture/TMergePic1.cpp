/*
 * Lets the user stack pictures into one, move them with the mouse, set their opacity and write the
 * result to one JPEG file. Layer 0 is kept in m_base and the rest live in the view's own layer
 * list; layer() and setLayer() hide that split behind one index. The strip's thumbnails and names
 * run parallel to those layers, so an insertion or removal has to change all of them before
 * rebuildStrip() runs. Selection from the strip or the picture ends in setCurrent(). On OK,
 * merged() composes the layers anew and accept() writes the file.
 */
#include "TMergePic1.h"

#include "codecs/CodecRegistry.h"
#include "core/ColorScheme.h"
#include "core/Globals.h"
#include "ui/HelpRequests.h"
#include "ui/MessageBoxes.h"
#include "ui/OpenDialogFilter.h"
#include "ui/PushButton.h"
#include "ui/SchemeStyle.h"
#include "views/PictureView.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

using lumora::imaging::Layer;
using lumora::imaging::PictureView;

namespace {

constexpr int kThumbWidth = 125;
// A tall picture's thumbnail is as wide as the others up to this height.
constexpr int kThumbMaxHeight = 2 * kThumbWidth;

// The picture view with a green box one pixel outside every layer (the
// picture itself included), so layers can be told apart and found.
class MergeView : public PictureView
{
public:
    using PictureView::PictureView;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        PictureView::paintEvent(e);
        if (image().isNull())
            return;
        QPainter p(viewport());
        p.setPen(QPen(Qt::green, 1));
        p.setBrush(Qt::NoBrush);
        // Both corners go through bitmapToView, so the box follows the layer as the view shows it.
        // A layer shown at 10,10 with 100 by 50 pixels gets a rectangle from 9,9 whose lines run
        // along columns 9 and 110 and rows 9 and 60.
        const auto box = [&](QPoint position, QSize size) {
            const QRect shown =
                QRectF(bitmapToView(position), bitmapToView(position + QPoint(size.width(), size.height())))
                    .toAlignedRect();
            // A rectangle drawn with a one-pixel pen covers its right and
            // bottom edges too: this one lies just around `shown`.
            p.drawRect(shown.adjusted(-1, -1, 0, 0));
        };
        box({0, 0}, image().size());
        for (const Layer &l : layers())
            if (!l.image.isNull())
                box(l.position, l.image.size());
    }
};

QString openPicture(QWidget *parent)
{
    QFileDialog dlg(parent, QStringLiteral("Open"), QFileInfo(Globals().CurrentFile).absolutePath());
    dlg.setObjectName(QStringLiteral("OpenPictureDialog1"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilters(OpenDialogFilters());
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

// What the strip shows for a picture that could not be read.
QImage missingThumb()
{
    QImage thumb(kThumbWidth, kThumbWidth * 3 / 4, QImage::Format_RGB32);
    thumb.fill(Qt::lightGray);
    QPainter p(&thumb);
    p.setPen(Qt::darkGray);
    p.drawLine(0, 0, thumb.width() - 1, thumb.height() - 1);
    p.drawLine(0, thumb.height() - 1, thumb.width() - 1, 0);
    return thumb;
}

int sliderValue(qreal opacity)
{
    // Counterpart of the value / 255.0 in TrackBar1Change. Rounding brings a slider position back
    // exactly even when the division left it a hair low; an opacity of 0.5 gives 127.5 and so 128.
    return int(std::lround(qBound(0.0, opacity, 1.0) * 255));
}

} // namespace

TMergePic1::TMergePic1(QWidget *parent) : QDialog(parent), choosePicture(openPicture)
{
    setObjectName(QStringLiteral("TMergePic1"));
    setWindowTitle(QStringLiteral("Merge Photos"));
    setModal(true);

    auto *heading = new QLabel(QStringLiteral("Merge Pictures from Thumbnails"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    Image1 = new MergeView(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAutoShrink(true);
    Image1->setMinimumSize(420, 320);
    connect(Image1, &PictureView::mousePressed, this, &TMergePic1::Image1MousePress);
    connect(Image1, &PictureView::mouseMoved, this, &TMergePic1::Image1MouseMove);
    connect(Image1, &PictureView::mouseReleased, this, [this] { m_dragged = -1; });

    ImageM = new QListWidget(this);
    ImageM->setObjectName(QStringLiteral("ImageM"));
    ImageM->setToolTip(QStringLiteral("Select Picture to Merge. Add Picture with Open Button"));
    ImageM->setViewMode(QListView::IconMode);
    ImageM->setFlow(QListView::TopToBottom);
    ImageM->setWrapping(false);
    ImageM->setMovement(QListView::Static);
    ImageM->setIconSize(QSize(kThumbWidth, kThumbMaxHeight));
    ImageM->setFixedWidth(kThumbWidth + 40);
    // clear() and setCurrentRow() on the strip can emit this too, which is why code that changes
    // the strip itself blocks its signals first.
    connect(ImageM, &QListWidget::currentRowChanged, this, &TMergePic1::setCurrent);

    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setRange(0, 255);
    TrackBar1->setValue(255);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(32);
    TrackBar1->setPageStep(16);
    connect(TrackBar1, &QSlider::valueChanged, this, &TMergePic1::TrackBar1Change);

    QPushButton *open = pushButton(this, "Open1Btn", "Open", "Add Photo or Picture to Merge");
    QPushButton *remove = pushButton(this, "DelImage1Btn", "Delete", "Delete Photo to Merge");
    QPushButton *ok = pushButton(this, "OKBtn", "OK", "");
    QPushButton *cancel = pushButton(this, "CancelBtn", "Cancel", "");
    QPushButton *help = pushButton(this, "HelpBtn", "Help", "");
    connect(open, &QPushButton::clicked, this, &TMergePic1::Open1BtnClick);
    connect(remove, &QPushButton::clicked, this, &TMergePic1::DelImage1BtnClick);
    connect(ok, &QPushButton::clicked, this, &TMergePic1::accept);
    connect(cancel, &QPushButton::clicked, this, &TMergePic1::reject);
    connect(help, &QPushButton::clicked, this,
            [] { requestHelp(QStringLiteral("merging_pictures_and_images.htm")); });

    auto *pictures = new QHBoxLayout;
    pictures->addWidget(ImageM);
    pictures->addWidget(Image1, 1);
    auto *opacity = new QHBoxLayout;
    opacity->addWidget(new QLabel(QStringLiteral("Transparency:"), this));
    opacity->addWidget(TrackBar1, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {open, remove})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton *b : {ok, cancel, help})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(pictures, 1);
    layout->addLayout(opacity);
    layout->addLayout(buttons);
    resize(720, 520);
}

QString TMergePic1::mergedPath()
{
    return Globals().AppFolder + QStringLiteral("/Pictures/a.jpg");
}

void TMergePic1::showEvent(QShowEvent *e)
{
    applyScheme(this, {SchemeRow::Dialog, SchemeRow::Thumb, SchemeRow::Button, SchemeRow::HotKey});
    const TColorScheme &c = Globals().Colors;
    Image1->setBackgroundGradient(toQColor(c.PictureColor), toQColor(c.PictureColorEnd));
    Globals().StopRequested = false;
    m_first = true;
    m_base = Layer{};
    m_thumbs.clear();
    m_names.clear();
    m_current = m_dragged = -1;
    // The old layers have to go before showBase(): with no first picture, canvas() takes its size
    // from whatever layers the view still holds.
    Image1->setLayers({});
    showBase();
    rebuildStrip();
    QDialog::showEvent(e);
}

void TMergePic1::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !m_first)
        rebuildStrip();
    QDialog::changeEvent(e);
}

Layer TMergePic1::layer(int i) const
{
    if (i == 0)
        return m_base;
    // The view's list starts at layer 1, hence the offset: with two layers on top, index 2 is
    // above[1] and index 3 gives an empty Layer.
    const QList<Layer> &above = Image1->layers();
    return i > 0 && i <= above.size() ? above[i - 1] : Layer{};
}

void TMergePic1::setLayer(int i, const Layer &l)
{
    if (i == 0) {
        m_base = l;
        showBase();
        return;
    }
    QList<Layer> above = Image1->layers();
    if (i < 0 || i > above.size())
        return;
    above[i - 1] = l;
    Image1->setLayers(above);
}

QImage TMergePic1::canvas() const
{
    QSize size = m_base.image.size();
    if (m_base.image.isNull()) {
        // The first picture could not be read: the others decide the size.
        QRect all;
        for (const Layer &l : Image1->layers())
            if (!l.image.isNull())
                all |= QRect(l.position, l.image.size());
        // QRect's right() and bottom() name the last pixel inside, so one is added: a layer of 100
        // by 50 at 30,20 ends at 129,69 and needs 130 by 70. The origin stays at 0,0, so space
        // left of or above it does not count. With no readable layer the rectangle is null and the
        // size comes out 0 by 0.
        size = QSize(all.right() + 1, all.bottom() + 1);
    }
    if (size.isEmpty())
        return {};
    QImage white(size, QImage::Format_RGB32);
    white.fill(Qt::white);
    return white;
}

void TMergePic1::showBase()
{
    // An opaque first picture is shown as it is, without the cost of a merge. Otherwise it is
    // blended over white by itself; the view holds the other layers separately.
    if (!m_base.image.isNull() && m_base.opacity >= 1) {
        Image1->setImage(m_base.image);
        return;
    }
    Image1->setImage(lumora::imaging::mergeLayers(canvas(), {{m_base}}));
}

QImage TMergePic1::merged() const
{
    // Starts from m_base and not from the view's picture, which showBase() may already have
    // blended with white; taking that would apply the opacity twice. The first entry lies at the
    // bottom.
    QList<Layer> all{m_base};
    all += Image1->layers();
    return lumora::imaging::mergeLayers(canvas(), {all});
}

void TMergePic1::Open1BtnClick()
{
    const QString path = choosePicture(this);
    if (!path.isEmpty())
        addPicture(path);
}

void TMergePic1::addPicture(const QString &path)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The merge needs every pixel; the strip a small copy.
    const lumora::codecs::DecodeResult read = lumora::codecs::decodeFile(path);
    // A failed read still becomes a layer, with a null image, so that thumbnails, names and layers
    // keep the same count; the user is told at the end.
    const QImage picture = read.ok() ? read.image : QImage();
    const QImage thumb = picture.isNull() ? missingThumb()
                                          : picture.scaled(kThumbWidth, kThumbMaxHeight, Qt::KeepAspectRatio,
                                                           Qt::SmoothTransformation);
    const Layer added{picture, {0, 0}, 1.0, true};
    if (m_first) {
        m_base = added;
        Image1->setLayers({});
        m_thumbs = {thumb};
        m_names = {QFileInfo(path).fileName()};
        m_first = false;
    } else {
        Image1->setLayers(QList<Layer>(Image1->layers()) << added);
        m_thumbs << thumb;
        m_names << QFileInfo(path).fileName();
    }
    m_current = layerCount() - 1;
    showBase();
    rebuildStrip();
    QApplication::restoreOverrideCursor();
    if (!read.ok())
        Msg::error(this,
                   Msg::fileProblem(QStringLiteral("Lumora could not open %1.").arg(m_names.constLast()),
                                    read.error, QLatin1StringView(Msg::kOpenAdvice)));
}

void TMergePic1::DelImage1BtnClick()
{
    const int i = ImageM->currentRow();
    if (i < 0 || i >= layerCount())
        return;
    QList<Layer> above = Image1->layers();
    if (i > 0) {
        above.removeAt(i - 1);
    } else if (!above.isEmpty()) {
        // The next picture becomes the first; the others keep their places
        // relative to it.
        const QPoint shift = above.constFirst().position;
        // Layers at 30,20 and 50,60 turn into a first picture at 0,0 and a layer at 20,40. The
        // shift was copied beforehand, as takeFirst() removes the entry it came from.
        m_base = above.takeFirst();
        m_base.position = {0, 0};
        for (Layer &l : above)
            l.position -= shift;
    } else {
        m_base = Layer{};
        m_first = true;
    }
    Image1->setLayers(above);
    m_thumbs.removeAt(i);
    m_names.removeAt(i);
    // layerCount() counts m_thumbs, so the removal above has to come first. Deleting row 2 of rows
    // 0 to 2 selects row 1; deleting the only one gives -1.
    m_current = qMin(i, layerCount() - 1);
    showBase();
    rebuildStrip();
}

void TMergePic1::rebuildStrip()
{
    {
        // Without the blocker clear() would report a row change, setCurrent() would run and
        // m_current would be lost before the strip is filled again.
        const QSignalBlocker quiet(ImageM);
        ImageM->clear();
        for (int i = 0; i < layerCount(); ++i)
            new QListWidgetItem(QIcon(QPixmap::fromImage(m_thumbs[i])), m_names[i], ImageM);
    }
    setCurrent(m_current);
}

void TMergePic1::setCurrent(int i)
{
    m_current = i >= 0 && i < layerCount() ? i : -1;
    {
        const QSignalBlocker quiet(ImageM);
        ImageM->setCurrentRow(m_current);
    }
    // Moving the slider to show the layer's opacity is not an edit; unblocked, it would run
    // TrackBar1Change and set the layer again.
    const QSignalBlocker quiet(TrackBar1);
    TrackBar1->setValue(m_current < 0 ? 255 : sliderValue(layer(m_current).opacity));
}

void TMergePic1::TrackBar1Change(int value)
{
    if (m_current < 0)
        return;
    Layer l = layer(m_current);
    l.opacity = value / 255.0;
    setLayer(m_current, l);
}

int TMergePic1::layerAt(QPointF at) const
{
    // Goes from the top layer down, so where pictures overlap the uppermost wins. Only the
    // rectangle counts: transparent parts and a layer at opacity 0 can still be hit.
    for (int i = layerCount() - 1; i >= 0; --i) {
        const Layer l = layer(i);
        if (!l.image.isNull() && QRectF(l.position, l.image.size()).contains(at))
            return i;
    }
    return -1;
}

void TMergePic1::Image1MousePress(QPointF at, Qt::MouseButton button)
{
    const int i = layerAt(at);
    if (button != Qt::LeftButton || i < 0)
        return;
    setCurrent(i);
    // The first picture is the ground the others lie on; it stays put.
    if (i > 0) {
        m_dragged = i;
        // Keeping the offset inside the layer stops it from jumping to the pointer: a press at
        // 50,40 on a layer at 30,20 stores 20,20, and a move to 60,45 then puts it at 40,25.
        m_grab = at - layer(i).position;
    }
}

void TMergePic1::Image1MouseMove(QPointF at)
{
    if (m_dragged < 0)
        return;
    Layer l = layer(m_dragged);
    l.position = (at - m_grab).toPoint();
    setLayer(m_dragged, l);
}

void TMergePic1::accept()
{
    if (layerCount() == 0)
        return;
    const QImage picture = merged();
    if (picture.isNull())
        return;
    const QString path = mergedPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = lumora::codecs::encodeFile(picture, path);
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        Msg::error(this, Msg::fileProblem(
                             QStringLiteral("Lumora could not save the merged picture as %1.").arg(path),
                             error, QLatin1StringView(Msg::kSaveAdvice)));
        // The dialog stays open with its layers, and StopRequested is left alone, so the user can
        // try again.
        return;
    }
    Globals().StopRequested = false;
    QDialog::accept();
}

void TMergePic1::reject()
{
    // Qt sends Escape and the window's close button through reject() as well, so each of these
    // ways out sets the flag before exec() returns.
    Globals().StopRequested = true;
    QDialog::reject();
}
