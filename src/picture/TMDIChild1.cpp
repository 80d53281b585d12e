#include "TMDIChild1.h"

#include "codecs/CodecRegistry.h"
#include "imaging/views/PictureView.h"
#include "shell/FileCatalog.h"
#include "shell/Globals.h"
#include "shell/MessageBoxes.h"
#include "shell/SchemeStyle.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using lumora::imaging::PictureView;

TMDIChild1::TMDIChild1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TMDIChild1"));
    setWindowTitle(QStringLiteral("View Images and Pictures"));
    resize(640, 480);

    ToolBar1 = new QToolBar(QStringLiteral("Editing Options"), this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    QToolButton *normal = button("TNormalBtn", "Normal", "View Picture in Normal Mode");
    QToolButton *zoom = button("TZoomBtn", "Zoom", "Zoom In");
    connect(normal, &QToolButton::clicked, this, &TMDIChild1::Normal1Click);
    connect(zoom, &QToolButton::clicked, this, &TMDIChild1::ZoomImage1Click);
    // Editing commands join these as the editing dialogs become part of the
    // program; until then they are shown disabled.
    for (const auto &[name, caption, hint] : {std::tuple{"TBrightBtn", "Brightness", "Adjust Brightness"},
                                              {"TContrastBtn", "Contrast", "Adjust Contrast"},
                                              {"TResizeBtn", "Resize", "Resize Picture"},
                                              {"GammaBtn", "Gamma", "Adjust Gamma"},
                                              {"TResolBtn", "Resolution", "Change Resolution"},
                                              {"TRotateBtn", "Rotate", "Rotate Picture"},
                                              {"TRedEyeBtn", "Red Eye", "Remove Red Eye"},
                                              {"TInvertBtn", "Invert", "Invert Colors"},
                                              {"TPosterizeBtn", "Hue", "Adjust Hue"},
                                              {"EditBtn1", "Select", "Select Area of Picture to Edit"}})
        button(name, caption, hint)->setEnabled(false);

    Image1 = new PictureView(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAutoShrink(true);
    Image1->hide();
    ImgLabel1 =
        new QLabel(QStringLiteral("Loading Picture or Photograph from the Internet - Please Wait."), this);
    ImgLabel1->setObjectName(QStringLiteral("ImgLabel1"));
    ImgLabel1->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Image1, 1);
    layout->addWidget(ImgLabel1, 0, Qt::AlignCenter);
    ToolBar1->setVisible(Globals().ShowImageToolbar);
}

QToolButton *TMDIChild1::button(const char *name, const char *caption, const char *hint)
{
    auto *b = new QToolButton(ToolBar1);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromLatin1(caption));
    b->setToolTip(QString::fromLatin1(hint));
    ToolBar1->addWidget(b);
    return b;
}

void TMDIChild1::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    const TColorScheme &c = Globals().Colors;
    Image1->setBackgroundGradient(toQColor(c.PictureColor), toQColor(c.PictureColorEnd));
    applyScheme(this, {SchemeRow::Toolbar, SchemeRow::HotKey});
    const QString file = Globals().CurrentFile;
    if (file.isEmpty())
        return;
    if (!OpenImage1(file)) {
        // Nothing of a window that could not load its picture remains.
        QTimer::singleShot(0, this, [this] {
            if (QWidget *frame = parentWidget())
                frame->close();
            else
                close();
        });
    }
}

bool TMDIChild1::OpenImage1(const QString &path)
{
    PictureName = QFileInfo(path).fileName();
    if (TFileCatalog::UpperExtension(path).trimmed().isEmpty())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const lumora::codecs::DecodeResult result = lumora::codecs::decodeFile(path);
    QApplication::restoreOverrideCursor();
    if (!result.ok()) {
        Image1->hide();
        Msg::error(this,
                   result.error.isEmpty() ? QStringLiteral("The picture could not be read.") : result.error);
        return false;
    }
    Image1->setImage(result.image);
    Modified = false;
    PicturePath = path;
    Globals().PrintFile = path;
    setWindowTitle(path);
    Image1->show();
    emit pictureLoaded(path);
    return true;
}

QString TMDIChild1::SizeText() const
{
    const QImage &img = Image1->image();
    return QStringLiteral("%1 x %2").arg(img.height()).arg(img.width());
}

QString TMDIChild1::BytesText() const
{
    return QStringLiteral("%1 Bytes").arg(Image1->image().sizeInBytes());
}

void TMDIChild1::ZoomImage1Click()
{
    ZoomPercent += 10;
    Image1->setAutoShrink(false);
    Image1->setZoomPercent(ZoomPercent);
    m_fitted = false;
}

void TMDIChild1::Normal1Click()
{
    // Toggles between the picture fitted to the window and its actual size.
    m_fitted = !m_fitted;
    Image1->setAutoShrink(m_fitted);
    if (m_fitted)
        Image1->fit();
    else
        Image1->setZoomPercent(100);
}

void TMDIChild1::FitImagetoWindow1Click()
{
    Image1->fit();
}

void TMDIChild1::keyPressEvent(QKeyEvent *e)
{
    // The keypad keys only change the zoom the next Zoom command starts from.
    if (e->modifiers() & Qt::KeypadModifier) {
        if (e->key() == Qt::Key_Plus) {
            ZoomPercent += 5;
            if (ZoomPercent > 600)
                ZoomPercent = 590;
            return;
        }
        if (e->key() == Qt::Key_Minus) {
            ZoomPercent -= 5;
            if (ZoomPercent < 5)
                ZoomPercent = 5;
            return;
        }
    }
    QWidget::keyPressEvent(e);
}
