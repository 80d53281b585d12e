/*
 * Lets the user set up a picture and then photographs its own window to make the file. Everything
 * of the first stage sits in m_controls on top of Frame2, so hiding that one widget and maximizing
 * the dialog leaves the bare panel. The controls push their settings straight into the panel,
 * whose setters store a value and schedule a repaint, while paintEvent does the drawing. The calls
 * run showEvent, firstStage, OKBtn1Click, OKBtn2Click, captureTo, and a failed write goes back to
 * waiting for the second OK. Between the two OKs the path travels in Text3 and the trim settings
 * in m_area.
 */
#include "TNewImage1.h"

#include "ResizeMath.h"
#include "codecs/CodecRegistry.h"
#include "core/Globals.h"
#include "ui/HelpRequests.h"
#include "ui/MessageBoxes.h"
#include "ui/SchemeStyle.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Set by the constructor and again by firstStage(), which has to shrink the window after a
// maximized second stage.
const QSize kFirstStageSize(406, 384);
// Time for the window system to take the hidden second OK button off the
// screen before the screen is captured.
constexpr int kSettleMs = 200;
// The largest side the dialogs accept, as the resize dialog's fields.
constexpr int kMaxSide = 9999;

const char *const kOKHint = "Create Image Shown Above. Adjust Position with Scrollbars.";

// Draws `width` one-pixel rings just inside r, the top and left sides in
// topLeft and the bottom and right in bottomRight; returns what lies inside.
QRect ring(QPainter &p, QRect r, int width, const QColor &topLeft, const QColor &bottomRight)
{
    // Each pass draws one ring and steps inwards, so a 10 by 10 rectangle with width 2 comes back
    // as 6 by 6. The size test ends the loop early on a small rectangle: 3 pixels wide shrinks to
    // 1 and then to -1, so callers can get an empty rectangle back and must allow for it.
    for (int i = 0; i < width && r.width() > 0 && r.height() > 0; ++i) {
        p.setPen(topLeft);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        // Drawn second, so the bottom-left and top-right corner pixels, which both pairs of lines
        // share, end up in the bottomRight colour.
        p.setPen(bottomRight);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        r.adjust(1, 1, -1, -1);
    }
    return r;
}

// A positive whole number not above kMaxSide, or 0.
int sideOf(const QLineEdit *edit)
{
    // Zero can stand for every kind of bad entry because no valid side is 0. " 480 " gives 480
    // after trimming, while an empty field, "4.5", "-5" and "10000" all give 0.
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    return ok && v > 0 && v <= kMaxSide ? v : 0;
}

} // namespace

TBevelPanel::TBevelPanel(QWidget *parent) : QFrame(parent)
{
    // The frame's own border is switched off because paintEvent draws the edges itself, starting
    // from the full rect().
    setFrameShape(QFrame::NoFrame);
}

// Like the other setters here it only asks for an update, so several changes made in one go end in
// a single repaint.
void TBevelPanel::setGradient(const QColor &start, const QColor &end)
{
    m_start = start;
    m_end = end;
    update();
}

void TBevelPanel::setEdgeKind(EdgeKind kind)
{
    m_kind = kind;
    update();
}

void TBevelPanel::setBevelInner(Bevel bevel)
{
    m_inner = bevel;
    update();
}

void TBevelPanel::setBevelOuter(Bevel bevel)
{
    m_outer = bevel;
    update();
}

void TBevelPanel::setBevelWidth(int width)
{
    // Clamped because the width is a count of rings to draw; 0 leaves both bevels out whatever
    // their kind.
    m_bevelWidth = qMax(0, width);
    update();
}

void TBevelPanel::setBorderWidth(int width)
{
    m_borderWidth = qMax(0, width);
    update();
}

// Paints from the outside inwards. The gradient first covers the whole panel, then each edge step
// draws over it and leaves in r what is still free for the next, so the order of the steps is the
// order of the edges. With the defaults (Tile 2 pixels, outer bevel 1, band 2, inner bevel 1) 6
// pixels go on each side, and a 100 by 100 panel keeps 88 by 88 of gradient.
void TBevelPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QRect r = rect();
    // QRect::right() is the last pixel inside, hence the + 1: a panel 400 wide runs from 0 to 400
    // and turns at 200, which makes the two halves mirror each other.
    QLinearGradient gradient(r.left(), 0, r.right() + 1, 0);
    gradient.setColorAt(0, m_start);
    gradient.setColorAt(0.5, m_end);
    gradient.setColorAt(1, m_start);
    p.fillRect(r, gradient);

    const QPalette &pal = palette();
    switch (m_kind) {
    case EdgeKind::Tile: // an etched groove, as tiles set in a wall
        // Two rings with the colours swapped: the dark-then-light pair on the top and left against
        // light-then-dark on the bottom and right is what looks like a groove.
        r = ring(p, r, 1, pal.color(QPalette::Dark), pal.color(QPalette::Light));
        r = ring(p, r, 1, pal.color(QPalette::Light), pal.color(QPalette::Dark));
        break;
    case EdgeKind::Soft:
        r = ring(p, r, 1, pal.color(QPalette::Light), pal.color(QPalette::Mid));
        break;
    case EdgeKind::Flat:
        r = ring(p, r, 1, pal.color(QPalette::Dark), pal.color(QPalette::Dark));
        break;
    case EdgeKind::None:
        break;
    }
    // Takes r by reference and shrinks it, so the same code serves the outer and the inner bevel
    // and each call starts where the previous step stopped.
    const auto bevel = [&](Bevel b) {
        switch (b) {
        case Bevel::Raised:
            r = ring(p, r, m_bevelWidth, pal.color(QPalette::Light), pal.color(QPalette::Dark));
            break;
        case Bevel::Lowered:
            r = ring(p, r, m_bevelWidth, pal.color(QPalette::Dark), pal.color(QPalette::Light));
            break;
        case Bevel::Space:
            r = ring(p, r, m_bevelWidth, pal.color(QPalette::Button), pal.color(QPalette::Button));
            break;
        case Bevel::None:
            break;
        }
    };
    bevel(m_outer);
    if (m_borderWidth > 0 && !r.isEmpty()) {
        const QRect inner = r.adjusted(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
        // The band is the remaining rectangle minus its inside, so the gradient in the middle is
        // not painted over. If the border is too wide for an inside to remain, as with 2 pixels a
        // side in a height of 3, the whole remainder becomes band.
        const QRegion band = QRegion(r).subtracted(inner.isValid() ? QRegion(inner) : QRegion());
        for (const QRect &part : band)
            p.fillRect(part, pal.color(QPalette::Button));
        // An empty r here makes the test below skip the inner bevel.
        r = inner.isValid() ? inner : QRect();
    }
    if (!r.isEmpty())
        bevel(m_inner);
}

TNewImage1::TNewImage1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TNewImage1"));
    setWindowTitle(QStringLiteral("Create New Image"));
    setModal(false);

    Frame2 = new TBevelPanel(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    // Parent of all first-stage controls, so one hide() or show() switches the stage.
    m_controls = new QWidget(Frame2);

    const auto label = [this](const char *caption) {
        return new QLabel(QString::fromLatin1(caption), m_controls);
    };
    const auto lineEdit = [this](const char *name, const char *text) {
        auto *e = new QLineEdit(QString::fromLatin1(text), m_controls);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    const auto spin = [this](const char *name, int value, const char *hint) {
        auto *s = new QSpinBox(m_controls);
        s->setObjectName(QString::fromLatin1(name));
        // Starts at 0 so that a margin can't be negative; the same number also feeds the panel's
        // border width through Text4.
        s->setRange(0, 200);
        s->setValue(value);
        s->setToolTip(QString::fromLatin1(hint));
        return s;
    };
    const auto combo = [this](const char *name, QStringList items, int chosen) {
        auto *c = new QComboBox(m_controls);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        c->setCurrentIndex(chosen);
        return c;
    };
    const auto button = [](QWidget *owner, const char *name, const char *caption, const char *hint) {
        auto *b = new QPushButton(QString::fromLatin1(caption), owner);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(hint));
        return b;
    };
    const auto scrollBar = [this](const char *name, Qt::Orientation orientation) {
        auto *s = new QScrollBar(orientation, m_controls);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(-50, 50);
        s->setToolTip(QStringLiteral("Shift to Capture Picture"));
        return s;
    };

    Text3 = lineEdit("Text3", "New Picture");
    Text1 = lineEdit("Text1", "480");
    Text2 = lineEdit("Text2", "640");
    Text4 = spin("Text4", 70, "Enter Number of Horizonal Pixels to Trim from Top and Bottom");
    Text5 = spin("Text5", 45, "Enter Number of Vertical Pixels to Trim from Right and Left Sides.");
    // The position of each entry is cast to TBevelPanel::Bevel below, so this order must match the
    // enum: 0 Lowered, 1 None, 2 Raised, 3 Space. The same holds for the CMBSTYLE entries and
    // EdgeKind. Sorting, translating by reordering or inserting entries would select the wrong
    // edge.
    const QStringList bevels{QStringLiteral("Lowered"), QStringLiteral("None"), QStringLiteral("Raised"),
                             QStringLiteral("Space")};
    CMBSTYLE = combo(
        "CMBSTYLE",
        {QStringLiteral("Flat"), QStringLiteral("None"), QStringLiteral("Soft"), QStringLiteral("Tile")}, 0);
    CMBINNER = combo("CMBINNER", bevels, 0);
    CMBOUTER = combo("CMBOUTER", bevels, 2);
    CHKBORDER = new QCheckBox(QStringLiteral("Omit Border"), m_controls);
    CHKBORDER->setObjectName(QStringLiteral("CHKBORDER"));
    CHKBORDER->setToolTip(QStringLiteral("Do Not Display Border"));
    CHKBORDER->setChecked(true);
    HScrollbar1 = scrollBar("HScrollbar1", Qt::Horizontal);
    VScrollbar1 = scrollBar("VScrollbar1", Qt::Vertical);
    Label8 = label("0");
    Label8->setObjectName(QStringLiteral("Label8"));
    Label7 = label("Crop Size:");
    Label7->setObjectName(QStringLiteral("Label7"));

    QPushButton *start = button(m_controls, "StartBtn", "Start", "");
    QPushButton *end = button(m_controls, "EndBtn", "End", "");
    QPushButton *ok = button(m_controls, "OKBtn1", "OK", kOKHint);
    ok->setDefault(true);
    QPushButton *cancel = button(m_controls, "CancelBtn", "Cancel", "Close New Image Window");
    QPushButton *help = button(m_controls, "HelpBtn", "Help", "Help with New Image Window");
    // Not in a layout: in the second stage it sits near the bottom-right
    // corner of the screen-filling panel.
    OKBtn2 = button(Frame2, "OKBtn2", "OK", kOKHint);
    // A child of Frame2 and not of m_controls, so it can show while the first stage is hidden.
    OKBtn2->hide();

    connect(ok, &QPushButton::clicked, this, &TNewImage1::OKBtn1Click);
    connect(OKBtn2, &QPushButton::clicked, this, &TNewImage1::OKBtn2Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this,
            [] { requestHelp(QStringLiteral("create a blank picture frame.htm")); });
    connect(start, &QPushButton::clicked, this, &TNewImage1::StartBtnClick);
    connect(end, &QPushButton::clicked, this, &TNewImage1::EndBtnClick);
    connect(CHKBORDER, &QCheckBox::toggled, this, &TNewImage1::CHKBORDERClick);
    connect(CMBSTYLE, &QComboBox::currentIndexChanged, this,
            [this](int i) { Frame2->setEdgeKind(static_cast<TBevelPanel::EdgeKind>(i)); });
    connect(CMBINNER, &QComboBox::currentIndexChanged, this,
            [this](int i) { Frame2->setBevelInner(static_cast<TBevelPanel::Bevel>(i)); });
    connect(CMBOUTER, &QComboBox::currentIndexChanged, this,
            [this](int i) { Frame2->setBevelOuter(static_cast<TBevelPanel::Bevel>(i)); });
    // Changing this margin redraws the panel's band at once, at the same width in pixels.
    connect(Text4, &QSpinBox::valueChanged, Frame2, &TBevelPanel::setBorderWidth);
    connect(HScrollbar1, &QScrollBar::valueChanged, this,
            [this](int v) { Label8->setText(QString::number(v)); });
    connect(VScrollbar1, &QScrollBar::valueChanged, this,
            [this](int v) { Label7->setText(QString::number(v)); });
    // The dialog filters both widgets' events in eventFilter(), which saves subclassing them for
    // one double click and one resize.
    Text3->installEventFilter(this);
    Frame2->installEventFilter(this);

    auto *grid = new QGridLayout;
    grid->addWidget(label("Enter Image Name:"), 0, 0);
    grid->addWidget(Text3, 0, 1, 1, 3);
    grid->addWidget(label("Enter Image Height:"), 1, 0);
    grid->addWidget(Text1, 1, 1);
    grid->addWidget(label("Enter Image Width:"), 2, 0);
    grid->addWidget(Text2, 2, 1);
    grid->addWidget(Label7, 3, 0);
    grid->addWidget(Text4, 3, 1);
    grid->addWidget(Text5, 3, 2);
    grid->addWidget(VScrollbar1, 0, 4, 6, 1);
    grid->addWidget(label("Style:"), 4, 0);
    grid->addWidget(CMBSTYLE, 4, 1);
    grid->addWidget(label("Inner:"), 4, 2);
    grid->addWidget(CMBINNER, 4, 3);
    grid->addWidget(label("Outer:"), 5, 2);
    grid->addWidget(CMBOUTER, 5, 3);
    // Kept to its own width: a stretched check box ignores clicks beside its text.
    grid->addWidget(CHKBORDER, 5, 0, 1, 2, Qt::AlignLeft);
    auto *colours = new QHBoxLayout;
    colours->addWidget(start);
    colours->addWidget(end);
    colours->addStretch();
    auto *shift = new QHBoxLayout;
    shift->addWidget(HScrollbar1, 1);
    shift->addWidget(Label8);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {ok, cancel, help})
        buttons->addWidget(b);
    auto *controls = new QVBoxLayout(m_controls);
    controls->addWidget(label("Enter the Height, Width, Image Format, and Image Name"));
    controls->addLayout(grid);
    controls->addLayout(colours);
    controls->addLayout(shift);
    controls->addStretch();
    controls->addLayout(buttons);

    auto *panel = new QVBoxLayout(Frame2);
    panel->addWidget(m_controls);
    auto *layout = new QVBoxLayout(this);
    // Without margins the panel covers the dialog to its edges, so the maximized window shows
    // nothing but gradient and bevels.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Frame2);
    resize(kFirstStageSize);
}

void TNewImage1::showEvent(QShowEvent *e)
{
    // A window coming back from the task bar keeps its stage.
    if (!e->spontaneous()) {
        applyScheme(this, {SchemeRow::Dialog, SchemeRow::Button, SchemeRow::HotKey});
        firstStage();
    }
    QDialog::showEvent(e);
}

// Takes back what OKBtn1Click changed: the resolved path in the name field, the hidden controls,
// the title and the maximized window. The size, margins, colours and bevel choices are not touched
// and carry over from the previous showing.
void TNewImage1::firstStage()
{
    Text3->setText(QStringLiteral("NewImage.JPG"));
    OKBtn2->hide();
    m_controls->show();
    setWindowTitle(QStringLiteral("Create New Image"));
    // Only the two large states are cleared and other state bits stay. This comes before the
    // resize so that the size is meant for a normal window.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    resize(kFirstStageSize);
}

bool TNewImage1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Text3 && event->type() == QEvent::MouseButtonDblClick) {
        Text3DblClick();
        // Swallowed, so the line edit does not also select the word under the mouse.
        return true;
    }
    // Keeps the second OK in its corner whenever the panel changes size, which is how it follows
    // the maximizing. The filter runs before Frame2 handles the event, but the panel's width and
    // height are already the new ones.
    if (watched == Frame2 && event->type() == QEvent::Resize)
        placeSecondOK();
    return QDialog::eventFilter(watched, event);
}

void TNewImage1::placeSecondOK()
{
    // No layout sizes this button, so it must take its own size before the position is worked out
    // from it. In a 1920 by 1040 panel a 75 by 23 button goes to (1765, 957), leaving 80 pixels on
    // its right and 60 below.
    OKBtn2->adjustSize();
    OKBtn2->move(Frame2->width() - 80 - OKBtn2->width(), Frame2->height() - 60 - OKBtn2->height());
}

void TNewImage1::Text3DblClick()
{
    const QFileInfo current(Text3->text().trimmed());
    // A bare name has no folder of its own, and absolutePath() would resolve it against the
    // working directory, so the Pictures folder is offered instead. A folder that does not exist
    // gives way to AppFolder.
    QString startAt = Text3->text().contains(QLatin1Char('/'))
                          ? current.absolutePath()
                          : Globals().AppFolder + QStringLiteral("/Pictures");
    if (!QFileInfo::exists(startAt))
        startAt = Globals().AppFolder;
    QFileDialog dlg(this, QStringLiteral("Select Folder for the New Image"), startAt);
    dlg.setObjectName(QStringLiteral("FolderDialog1"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    dlg.setFileMode(QFileDialog::Directory);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    // Only the file name is kept, so choosing a folder twice does not pile
    // the folders up.
    Text3->setText(dlg.selectedFiles().constFirst() + QLatin1Char('/') + current.fileName());
}

void TNewImage1::StartBtnClick()
{
    QColorDialog dlg(m_startColor, this);
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    dlg.setObjectName(QStringLiteral("ColorDialog1"));
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_startColor = dlg.selectedColor();
    // Hands over both remembered colours, since the panel takes them as a pair.
    Frame2->setGradient(m_startColor, m_endColor);
}

void TNewImage1::EndBtnClick()
{
    QColorDialog dlg(m_endColor, this);
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    dlg.setObjectName(QStringLiteral("ColorDialog2"));
    if (dlg.exec() == QDialog::Accepted)
        m_endColor = dlg.selectedColor();
}

// Sets all the edge properties together. With omit on, nothing is drawn over the gradient. With it
// off, groove, outer bevel, band and inner bevel take 2 pixels each, 8 on every side. A later
// change in the combo boxes or Text4 replaces the single value it controls.
void TNewImage1::CHKBORDERClick(bool omit)
{
    using B = TBevelPanel::Bevel;
    Frame2->setBevelInner(omit ? B::None : B::Raised);
    Frame2->setBevelOuter(omit ? B::None : B::Lowered);
    Frame2->setEdgeKind(omit ? TBevelPanel::EdgeKind::None : TBevelPanel::EdgeKind::Tile);
    Frame2->setBevelWidth(omit ? 1 : 2);
    Frame2->setBorderWidth(omit ? 0 : 2);
}

// Checks name, height and width in that order and stops at the first bad one, before anything is
// stored, so a refused entry leaves Globals(), m_area and the stage as they were.
void TNewImage1::OKBtn1Click()
{
    TGlobals &g = Globals();
    const QString path = resizemath::newImagePath(Text3->text(), g.AppFolder);
    if (path.isEmpty()) {
        Msg::info(this, QStringLiteral(
                            "You must Enter a File Name - Double Click to Find File Location and Type."));
        return;
    }
    const int height = sideOf(Text1);
    if (!height) {
        Msg::info(this, QStringLiteral("You must a Enter Number for the Image Height."));
        return;
    }
    const int width = sideOf(Text2);
    if (!width) {
        Msg::info(this, QStringLiteral("You must a Enter Number for the Image Width."));
        return;
    }
    // OKBtn2Click reads the name back from this field, so it must hold the resolved path before
    // the stage changes.
    Text3->setText(path);
    g.NewImageHeight = height;
    g.NewImageWidth = width;
    g.CaptureLeft = Text4->value();
    g.CaptureTop = Text5->value();
    // Taken now, so the signal later carries the checked values. With the starting entries this is
    // 70, 45 and a size of 640 by 480: width comes first in QSize although height is the first
    // field.
    m_area = {Text4->value(), Text5->value(), QSize(width, height)};

    m_controls->hide();
    setWindowTitle(QStringLiteral("Press OK Button to Continue"));
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    // Placed for the present size as well, because a window that is already maximized gets no
    // resize event to do it.
    placeSecondOK();
    OKBtn2->show();
    // Lifts the button above its siblings on the panel, so that nothing covers it.
    OKBtn2->raise();
}

// Starts the capture without doing it: the button must be gone from the screen first. It being
// hidden also rules out a second click during the wait.
void TNewImage1::OKBtn2Click()
{
    OKBtn2->hide();
    const QString file = resizemath::captureFilePath(Text3->text(), Globals().AppFolder);
    // Creates any missing folders of the path before the file is written there.
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Paints immediately instead of queueing, so the panel is redrawn without the button before
    // the wait begins.
    repaint();
    // A timer rather than a sleep keeps the event loop running while the screen settles. With this
    // as its context the call is dropped if the dialog is destroyed meanwhile; the path is
    // captured by value.
    QTimer::singleShot(kSettleMs, this, [this, file] { captureTo(file); });
}

void TNewImage1::captureTo(const QString &file)
{
    if (!isVisible()) // closed while the screen settled
        return;
    QPixmap shot;
    // Window 0 means the whole screen, so whatever else is visible on the primary screen gets into
    // the picture too.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        shot = screen->grabWindow(0);
    // Platforms without a screen to read (offscreen, some Wayland sessions)
    // give nothing; the panel itself is the picture then.
    if (shot.isNull() || shot.size().isEmpty())
        shot = grab();
    // RGB32 has no alpha channel, so the encoder gets an opaque picture. An empty string means the
    // file was written.
    const QString error =
        lumora::codecs::encodeFile(shot.toImage().convertToFormat(QImage::Format_RGB32), file);
    if (!error.isEmpty()) {
        // The dialog stays in the second stage with its button back, so the user can try again.
        OKBtn2->show();
        Msg::info(this, error);
        return;
    }
    // A slot connected to the signal may delete this dialog, and the guarded pointer then turns
    // null and accept() is not called on a dead object. The signal goes out while the dialog is
    // still open; closing comes after the directly connected slots return.
    QPointer<TNewImage1> alive(this);
    emit imageCreated(file, m_area);
    if (alive)
        accept();
}
