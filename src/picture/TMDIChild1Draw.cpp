// The picture window's drawing: the draw toggle, the tools of the Draw menu
// and of the third toolbar, strokes with the mouse, flood fill, placed text
// and shapes, and the merge and morph tools of the Image menu.
//
// A stroke changes the picture's pixels in place and repaints only what it
// changed; the undo snapshot is taken once, when the button is released.
#include "TMDIChild1.h"

#include "Choosers.h"
#include "TAddShape1.h"
#include "TAddText1.h"
#include "TMergePic1.h"
#include "TMorph1.h"
#include "TNewValue1.h"
#include "codecs/CodecRegistry.h"
#include "core/Globals.h"
#include "imaging/Shapes.h"
#include "ui/ButtonPictures.h"
#include "ui/MessageBoxes.h"
#include "views/PictureView.h"

#include <QAction>
#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

using lumora::imaging::PictureView;
namespace drawing = lumora::imaging::drawing;

namespace {

// The eight tool entries of the Draw menu and the seven tool buttons.
constexpr const char *kToolEntries[] = {
    "SetObjecttoPoint1", "SetObjecttoLine1",     "SetObjecttoEllipse1",      "SetObjecttoRectangle1",
    "SetEraser1",        "SetCirclePaintBrush1", "SetRectanglarPaintBrush1", "SetSprayPaintBrush1"};
// The eraser has a menu entry but no button in this list, so SetEraser1Click hands chooseTool a
// null button and the checks on these seven stay as they are.
constexpr const char *kToolButtons[] = {"TDrwPtBtn",   "TDrwLnBtn",   "TDrwCrBtn",   "TDrwRtBtn",
                                        "TCirBrshBtn", "TSqrBrshBtn", "TSpryBrshBtn"};

// Cursors of our own for the tools the desktop has none for.
QCursor drawnCursor(void (*paint)(QPainter &))
{
    QPixmap pixmap(24, 24);
    // A new QPixmap starts with undefined pixels, so without this fill rubbish would show around
    // the painted figure.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paint(p);
    // The hot spot (12, 12) is the middle of the 24 by 24 pixmap. The paint functions below
    // arrange their figures around that point, so moving it means redrawing them all.
    return QCursor(pixmap, 12, 12);
}

QCursor eraserCursor()
{
    return drawnCursor([](QPainter &p) {
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(7, 7, 10, 10);
    });
}

QCursor sprayCursor()
{
    return drawnCursor([](QPainter &p) {
        p.setPen(Qt::black);
        const QPoint dots[] = {{12, 12}, {8, 9}, {15, 8}, {16, 15}, {9, 16}, {12, 5}, {5, 13}, {19, 11}};
        // A one-pixel pen around a 1 by 1 rectangle covers 2 by 2 pixels. The first dot therefore
        // fills (12, 12) to (13, 13), and the white point drawn afterwards stays visible inside it
        // at the hot spot.
        for (const QPoint &d : dots)
            p.drawRect(d.x(), d.y(), 1, 1);
        p.setPen(Qt::white);
        p.drawPoint(13, 12);
    });
}

QCursor fillCursor()
{
    return drawnCursor([](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({{6, 10}, {13, 4}, {20, 11}, {13, 18}}));
        p.setBrush(Qt::black);
        // The black dot spans 10 to 14 both ways, so its centre is the hot spot (12, 12), the
        // pixel where the fill starts.
        p.drawEllipse(QRectF(10, 10, 4, 4));
        p.drawLine(QPointF(20, 11), QPointF(21, 18));
    });
}

// Only the family and the style flags go into the font; PlaceText passes the size and the angle on
// separately. An empty family keeps the application's default font.
QFont textFont(const TGlobals::DrawingChoices &d)
{
    QFont font;
    if (!d.AddTextFont.isEmpty())
        font.setFamily(d.AddTextFont);
    font.setBold(d.AddTextBold);
    font.setItalic(d.AddTextItalic);
    font.setUnderline(d.AddTextUnderline);
    font.setStrikeOut(d.AddTextStrikeOut);
    return font;
}

} // namespace

// Connects the drawing commands to their handlers and brings entries and buttons into line with
// the field defaults: the line tool chosen, drawing off. A name in the table without a command is
// skipped, but the entries in kToolEntries are used without a check, so all eight must exist
// before this runs.
void TMDIChild1::bindDrawing()
{
    const std::pair<const char *, void (TMDIChild1::*)()> handlers[] = {
        {"EnableDraw1", &TMDIChild1::EnableDraw1Click},
        {"DisableDraw1", &TMDIChild1::DisableDraw1Click},
        {"SetObjecttoPoint1", &TMDIChild1::SetObjecttoPoint1Click},
        {"SetObjecttoLine1", &TMDIChild1::SetObjecttoLine1Click},
        {"SetObjecttoEllipse1", &TMDIChild1::SetObjecttoEllipse1Click},
        {"SetObjecttoRectangle1", &TMDIChild1::SetObjecttoRectangle1Click},
        {"SetCirclePaintBrush1", &TMDIChild1::SetCirclePaintBrush1Click},
        {"SetRectanglarPaintBrush1", &TMDIChild1::SetRectanglarPaintBrush1Click},
        {"SetSprayPaintBrush1", &TMDIChild1::SetSprayPaintBrush1Click},
        {"SetEraser1", &TMDIChild1::SetEraser1Click},
        {"SetEraserColor1", &TMDIChild1::SetEraserColor1Click},
        {"SetObjecttoDrawPenColor1", &TMDIChild1::SetObjecttoDrawPenColor1Click},
        {"SetObjecttoDrawColor1", &TMDIChild1::SetObjecttoDrawPenColor1Click},
        {"SetObjecttoDrawPenThickness1", &TMDIChild1::SetObjecttoDrawPenThickness1Click},
        {"SetObjecttoDrawThickness1", &TMDIChild1::SetObjecttoDrawPenThickness1Click},
        {"SetObjecttoDrawBrushSize1", &TMDIChild1::SetObjecttoDrawBrushSize1Click},
        {"SetPaintBrushColor1", &TMDIChild1::SetPaintBrushColor1Click},
        {"SetClosedObjectFillColor1", &TMDIChild1::SetClosedObjectFillColor1Click},
        {"FillClosedObjects1", &TMDIChild1::FillClosedObjects1Click},
        {"AutoFillCirclesandRectangles2", &TMDIChild1::AutoFillCirclesandRectangles2Click},
        {"AddTexttoPicture1", &TMDIChild1::AddTexttoPicture1Click},
        {"TAddShape1", &TMDIChild1::TAddShape1Click},
        {"MergePhotos1", &TMDIChild1::MergePhotos1Click},
        {"MorphImages1", &TMDIChild1::MorphImages1Click},
    };
    for (const auto &[name, handler] : handlers) {
        if (QAction *a = command(name)) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, handler);
        }
    }
    for (const char *name : kToolEntries)
        command(name)->setCheckable(true);
    command("SetObjecttoLine1")->setChecked(true);
    for (const char *name : kToolButtons)
        if (auto *b = findChild<QToolButton *>(QString::fromLatin1(name)))
            b->setCheckable(true);
    // This has to follow the loop above, because a button that is not checkable ignores
    // setChecked.
    if (auto *b = findChild<QToolButton *>(QStringLiteral("TDrwLnBtn")))
        b->setChecked(true);
    for (const char *name : {"TDrawBtn", "TDrawBtn1"})
        if (auto *b = findChild<QToolButton *>(QString::fromLatin1(name))) {
            b->setCheckable(true);
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
    showDrawState(false);
}

// --- on and off ----------------------------------------------------------------

void TMDIChild1::showDrawState(bool on)
{
    // DrawEnabled and the widgets that show it are changed together here, so code that switches
    // drawing should call this rather than set the field alone, or the buttons would show the
    // wrong state.
    const QIcon icon =
        buttonPicture(on ? QStringLiteral("Bmps/bulbon.bmp") : QStringLiteral("Bmps/bulboff.bmp"));
    const std::pair<const char *, QString> buttons[] = {
        {"TDrawBtn", on ? QStringLiteral("On") : QStringLiteral("Off")},
        {"TDrawBtn1", on ? QStringLiteral("Draw On") : QStringLiteral("Draw Off")}};
    for (const auto &[name, caption] : buttons) {
        if (auto *b = findChild<QToolButton *>(QString::fromLatin1(name))) {
            b->setChecked(on);
            b->setText(caption);
            b->setIcon(icon);
        }
    }
    // Setting a check from code emits toggled but not triggered, so these two lines do not run the
    // enable and disable handlers again.
    command("EnableDraw1")->setChecked(on);
    command("DisableDraw1")->setChecked(!on);
    DrawEnabled = on;
    // This happens only when drawing goes on; switching it off later does not bring the former
    // view tool back.
    if (on && Image1->tool() != PictureView::Tool::None) {
        // Dragging draws now, rather than panning the picture.
        Image1->setTool(PictureView::Tool::None);
        command("Pan1")->setChecked(false);
    }
}

void TMDIChild1::EnableDraw1Click()
{
    // Guards against re-entry: should changing the buttons lead back here, the nested call returns
    // at once instead of toggling the state back.
    if (DrawToggleBusy)
        return;
    DrawToggleBusy = true;
    // The command is a toggle, so running it while drawing is on switches drawing off.
    showDrawState(!DrawEnabled);
    // While drawing is off the brush layer is blank, so it must be painted anew. This comes after
    // showDrawState because PrepareBrushLayer looks at DrawEnabled.
    if (DrawKind == DrawTool::Brush && DrawEnabled)
        PrepareBrushLayer();
    DrawToggleBusy = false;
}

void TMDIChild1::DisableDraw1Click()
{
    showDrawState(false);
    // Ends a pending shape or text placement as well, so that switching drawing on again goes back
    // to the ordinary tools. The toggle above leaves the target as it was.
    DrawTarget = QStringLiteral("Object");
}

// --- tools -----------------------------------------------------------------------

void TMDIChild1::chooseTool(DrawTool kind, const char *entry, const char *button)
{
    // Exactly the entry whose name matches stays checked, which makes the eight entries behave
    // like radio buttons. Choosing a tool does not switch drawing on.
    for (const char *name : kToolEntries)
        command(name)->setChecked(qstrcmp(name, entry) == 0);
    if (button) {
        for (const char *name : kToolButtons)
            if (auto *b = findChild<QToolButton *>(QString::fromLatin1(name)))
                b->setChecked(qstrcmp(name, button) == 0);
    }
    // Without this reset a shape chosen earlier would still be placed at each press, since
    // drawPress looks at the target before it looks at DrawKind.
    DrawTarget = QStringLiteral("Object");
    DrawKind = kind;
    QCursor cursor(Qt::CrossCursor);
    if (kind == DrawTool::Eraser)
        cursor = eraserCursor();
    else if (kind == DrawTool::Brush && BrushShape == drawing::BrushShape::Spray)
        cursor = sprayCursor();
    Image1->viewport()->setCursor(cursor);
}

void TMDIChild1::chooseBrush(drawing::BrushShape shape, const char *entry, const char *button)
{
    // The shape must be set before chooseTool runs, because chooseTool reads BrushShape to decide
    // between the spray cursor and the cross.
    BrushShape = shape;
    chooseTool(DrawTool::Brush, entry, button);
    if (!Image1->image().isNull())
        PrepareBrushLayer();
}

void TMDIChild1::SetObjecttoPoint1Click()
{
    chooseTool(DrawTool::Point, "SetObjecttoPoint1", "TDrwPtBtn");
}

void TMDIChild1::SetObjecttoLine1Click()
{
    chooseTool(DrawTool::Line, "SetObjecttoLine1", "TDrwLnBtn");
}

void TMDIChild1::SetObjecttoEllipse1Click()
{
    chooseTool(DrawTool::Ellipse, "SetObjecttoEllipse1", "TDrwCrBtn");
}

void TMDIChild1::SetObjecttoRectangle1Click()
{
    chooseTool(DrawTool::Rectangle, "SetObjecttoRectangle1", "TDrwRtBtn");
}

void TMDIChild1::SetCirclePaintBrush1Click()
{
    chooseBrush(drawing::BrushShape::Circle, "SetCirclePaintBrush1", "TCirBrshBtn");
}

void TMDIChild1::SetRectanglarPaintBrush1Click()
{
    chooseBrush(drawing::BrushShape::Square, "SetRectanglarPaintBrush1", "TSqrBrshBtn");
}

void TMDIChild1::SetSprayPaintBrush1Click()
{
    chooseBrush(drawing::BrushShape::Spray, "SetSprayPaintBrush1", "TSpryBrshBtn");
}

void TMDIChild1::SetEraser1Click()
{
    chooseTool(DrawTool::Eraser, "SetEraser1", nullptr);
}

// Makes the stamp for the current shape, size and colour. These are fixed in its pixels, so a
// change to one of them shows only after another call. While drawing is off the layer is fully
// transparent. A size of 0 or less becomes 1, so the layer is never a null image.
void TMDIChild1::PrepareBrushLayer()
{
    const int size = std::max(1, BrushSize);
    if (DrawEnabled) {
        BrushLayer = drawing::brushStamp(BrushShape, size, BrushColor, m_spray);
    } else {
        BrushLayer = QImage(size, size, QImage::Format_ARGB32);
        BrushLayer.fill(Qt::transparent);
    }
}

// --- colours and sizes -----------------------------------------------------------

bool TMDIChild1::pickColour(QColor &colour)
{
    const std::optional<QColor> chosen = askColor(this, colour);
    if (chosen)
        colour = *chosen;
    return chosen.has_value();
}

void TMDIChild1::SetEraserColor1Click()
{
    pickColour(EraserColor);
}

void TMDIChild1::SetObjecttoDrawPenColor1Click()
{
    pickColour(PenColor);
}

void TMDIChild1::SetPaintBrushColor1Click()
{
    // The brush colour is part of the stamp's pixels, so the stamp is made again. The pen, eraser
    // and fill colours are read at each step of a stroke and need no such call.
    if (pickColour(BrushColor) && DrawKind == DrawTool::Brush)
        PrepareBrushLayer();
}

void TMDIChild1::SetClosedObjectFillColor1Click()
{
    pickColour(FillColor);
}

// The value travels through the shared drawing choices: ValueMode tells the dialog which value is
// meant, PenSizeValue carries the present width in and the new one out. The result of exec is not
// looked at, so a dialog that leaves the value alone keeps the old width.
void TMDIChild1::SetObjecttoDrawPenThickness1Click()
{
    TGlobals::DrawingChoices &d = Globals().Drawing;
    d.ValueMode = QStringLiteral("P");
    d.PenSizeValue = PenWidth;
    TNewValue1 dialog(this);
    dialog.exec();
    PenWidth = d.PenSizeValue;
}

void TMDIChild1::SetObjecttoDrawBrushSize1Click()
{
    TGlobals::DrawingChoices &d = Globals().Drawing;
    d.ValueMode = QStringLiteral("B");
    d.BrushSizeValue = BrushSize;
    TNewValue1 dialog(this);
    dialog.exec();
    BrushSize = d.BrushSizeValue;
    // The stamp has its size built in, so a new brush size takes effect only once the layer is
    // made again.
    if (DrawKind == DrawTool::Brush)
        PrepareBrushLayer();
}

void TMDIChild1::FillClosedObjects1Click()
{
    // With no picture only the cursor changes and the fill mode is not armed.
    if (Image1->image().isNull()) {
        setCursor(fillCursor());
        return;
    }
    Image1->viewport()->setCursor(fillCursor());
    Image1->setTool(PictureView::Tool::None);
    command("Pan1")->setChecked(false);
    ClearSelection();
    // Armed for a single use: the next press fills and DrawFinish clears the flag on release. The
    // press reaches the fill only while drawing is on, because drawPress tests DrawEnabled first.
    FloodFillMode = true;
}

void TMDIChild1::AutoFillCirclesandRectangles2Click()
{
    // The flag is read while an ellipse or rectangle is being dragged, so it affects figures drawn
    // from now on, not those already in the picture.
    AutoFill = !AutoFill;
    command("AutoFillCirclesandRectangles2")->setChecked(AutoFill);
}

// --- strokes ---------------------------------------------------------------------

void TMDIChild1::editPicture(const std::function<QRegion(QImage &)> &edit)
{
    // The region returned by the edit must cover every pixel it changed, since that is what gets
    // repainted. An edit doing two things has to return both areas joined, as the rubber band in
    // drawMove does.
    Image1->editImage(edit);
}

// Starts a stroke. False means that drawing is off and the press is free for other uses; true
// means that it was taken, even when nothing was drawn. A right click switches drawing off and
// starts no stroke.
bool TMDIChild1::drawPress(QPoint at, Qt::MouseButton button)
{
    if (!DrawEnabled)
        return false;
    if (button == Qt::RightButton) {
        showDrawState(false);
        return true;
    }
    if (Image1->image().isNull())
        return true; // nothing to draw on
    // The picture is replaced only if its format has to change for painting; one that is already
    // paintable stays as it is.
    if (const QImage paintable = drawing::drawable(Image1->image());
        paintable.format() != Image1->image().format())
        Image1->setImage(paintable);
    // Taken after the conversion, so the kept copy and the picture being painted share one format
    // when the rubber band copies pixels back. QImage shares its pixels, so the real copy is made
    // only at the first change.
    m_strokeStart = Image1->image();
    m_strokeLast = at;
    m_stroking = true;

    if (FloodFillMode)
        editPicture([&](QImage &p) { return drawing::floodFill(p, at, FillColor, 100); });
    if (DrawTarget == QLatin1String("Shape")) {
        const TGlobals::DrawingChoices &d = Globals().Drawing;
        lumora::imaging::ShapeStyle style;
        style.code = d.ShapeCode;
        style.size = QSize(d.ShapeWidth, d.ShapeHeight);
        style.fill = toQColor(d.ShapeColor);
        style.border = toQColor(d.ShapeBorderColor);
        style.inner = toQColor(d.ShapeInnerColor);
        style.outer = toQColor(d.ShapeOuterColor);
        // The stored band numbers are forced into 0 to 2 before the cast to the enumeration: -1
        // becomes 0 and 5 becomes 2.
        style.innerBand = lumora::imaging::Band(std::clamp(d.ShapeInnerBand, 0, 2));
        style.outerBand = lumora::imaging::Band(std::clamp(d.ShapeOuterBand, 0, 2));
        editPicture([&](QImage &p) { return lumora::imaging::drawShape(p, at, style); });
        // The shape is complete with the press. m_stroking stays set, so the release still records
        // it as one undo step.
        return true;
    }
    switch (DrawKind) {
    case DrawTool::Point:
        // Start and end are the same point, so a click without any movement leaves a mark. The
        // eraser below does the same.
        editPicture([&](QImage &p) { return drawing::pencil(p, at, at, PenColor); });
        break;
    case DrawTool::Eraser:
        editPicture([&](QImage &p) { return drawing::erase(p, at, at, PenWidth, EraserColor); });
        break;
    case DrawTool::Brush:
        PrepareBrushLayer();
        editPicture([&](QImage &p) {
            return drawing::paintStamp(p, BrushLayer, drawing::stampOrigin(at, BrushLayer.width()));
        });
        break;
    // These figures need a second point and are drawn by drawMove; text is placed by DrawFinish on
    // release.
    case DrawTool::Ellipse:
    case DrawTool::Rectangle:
    case DrawTool::Line:
    case DrawTool::Text:
        break;
    }
    return true;
}

// Continues the stroke begun by drawPress. As there, the result tells whether drawing took the
// event, so true also comes back for moves that draw nothing, such as one without a button held or
// one to the same pixel.
bool TMDIChild1::drawMove(QPoint at)
{
    if (!DrawEnabled)
        return false;
    // A shape is placed where the button went down, not dragged.
    if (!m_stroking || !ButtonDown || at == m_strokeLast || DrawTarget == QLatin1String("Shape"))
        return true;
    // The previous position is read before it is overwritten, because the cases below need both
    // ends of the step.
    const QPoint down(DownX, DownY), last = m_strokeLast;
    m_strokeLast = at;
    // Draws the rubber band. With the press at (10, 10), the last move at (30, 20) and this one at
    // (50, 40), the area of the figure from (10, 10) to (30, 20) is put back from m_strokeStart,
    // then the figure to (50, 40) is drawn. The pixels under the old figure thus come back
    // unharmed.
    const auto figure = [&](drawing::Figure kind) {
        const QPen pen = drawing::penFor(PenColor, PenWidth);
        // An invalid colour stands for no fill, and figureArea is told the same through
        // fill.isValid().
        const QColor fill = AutoFill ? FillColor : QColor();
        editPicture([&](QImage &p) {
            // The figure drawn for the last position goes, the new one comes.
            const QRegion old = drawing::restoreArea(
                p, m_strokeStart, drawing::figureArea(kind, down, last, PenWidth, fill.isValid()));
            // Both areas are returned, or remains of the old figure would stay on the screen when
            // the new one is smaller.
            return old | drawing::drawFigure(p, kind, down, at, pen, fill);
        });
    };
    switch (DrawKind) {
    case DrawTool::Ellipse:
        figure(drawing::Figure::Ellipse);
        break;
    case DrawTool::Rectangle:
        figure(drawing::Figure::Rectangle);
        break;
    case DrawTool::Line:
        figure(drawing::Figure::Line);
        break;
    case DrawTool::Point:
        // Drawing from the last position to this one joins the points, so a fast mouse leaves no
        // gaps.
        editPicture([&](QImage &p) { return drawing::pencil(p, last, at, PenColor); });
        break;
    case DrawTool::Eraser:
        editPicture([&](QImage &p) { return drawing::erase(p, last, at, PenWidth, EraserColor); });
        break;
    case DrawTool::Brush:
        if (BrushShape == drawing::BrushShape::Spray) {
            // Fresh dots at each place, as a spray would leave.
            PrepareBrushLayer();
            editPicture([&](QImage &p) {
                return drawing::paintStamp(p, BrushLayer, drawing::stampOrigin(at, BrushLayer.width()));
            });
        } else {
            editPicture([&](QImage &p) {
                // The last argument is a quarter of the layer's width, but at least 1: a layer 10
                // wide gives 2, while one 3 wide would give 0 and is raised to 1.
                return drawing::paintStroke(p, BrushLayer, last, at, std::max(1, BrushLayer.width() / 4));
            });
        }
        break;
    case DrawTool::Text:
        break;
    }
    return true;
}

// Runs when the button is released and turns the whole stroke into one undo step. Text is the
// exception among the tools: its pixels are put in here rather than at the press.
void TMDIChild1::DrawFinish(QPointF at)
{
    if (FloodFillMode) {
        Image1->viewport()->unsetCursor();
        FloodFillMode = false;
    }
    if (DrawTarget == QLatin1String("Text") && DrawKind == DrawTool::Text && !Image1->image().isNull())
        PlaceText(at.toPoint());
    // This must be read before m_stroking is cleared on the next line. If nothing was drawn, the
    // function returns below without an undo step or a modified mark.
    const bool drew = m_stroking || DrawKind == DrawTool::Text;
    m_stroking = false;
    // Lets go of the picture as it was before the stroke, which would otherwise remain in memory
    // as a second full copy until the next press.
    m_strokeStart = QImage();
    if (!drew || Image1->image().isNull())
        return;
    PushUndoSnapshot(); // merges any layers into the picture first
    Modified = true;
    Globals().PictureChanged = true;
}

// --- text ------------------------------------------------------------------------

void TMDIChild1::AddTexttoPicture1Click()
{
    TGlobals &g = Globals();
    DrawTarget = QStringLiteral("Text");
    DrawEnabled = true;
    // One dialog serves all picture windows. The QPointer turns null when the dialog is destroyed
    // along with its parent, and the next call then makes a new one.
    static QPointer<TAddText1> dialog;
    if (!dialog)
        dialog = new TAddText1(window());
    dialog->exec();
    // The dialog reports that it was given up through this shared flag. It is cleared at once, so
    // that the next command testing it does not take it for its own.
    if (g.StopRequested) {
        g.StopRequested = false;
        showDrawState(false);
        DrawTarget = QStringLiteral("Object");
        return;
    }
    for (const char *name : kToolEntries)
        command(name)->setChecked(false);
    DrawKind = DrawTool::Text;
    TextAngle = g.Drawing.AddTextAngle;
    // DrawEnabled was set directly before the dialog opened; this call brings the buttons and
    // entries into line with it.
    showDrawState(true);
    Image1->viewport()->setCursor(Qt::IBeamCursor);
}

void TMDIChild1::PlaceText(QPoint at)
{
    // Text, font and colours are read from the shared choices at the moment of placing, whereas
    // the angle comes from the copy this window took when the dialog closed.
    const TGlobals &g = Globals();
    const TGlobals::DrawingChoices &d = g.Drawing;
    drawing::PlacedText text;
    text.text = d.AddTextString;
    text.font = textFont(d);
    text.size = d.AddTextSize;
    text.angle = TextAngle;
    text.colour = toQColor(d.AddTextColor);
    text.shadow = toQColor(d.AddTextShadowColor);
    text.highlight = toQColor(d.AddTextHighlightColor);
    text.frame = d.AddTextRectangle;
    text.frameColour = toQColor(d.AddTextRectColor);
    text.canvasFontHeight = QFontMetrics(font()).height();
    Image1->setZoomPercent(100);
    editPicture([&](QImage &p) { return drawing::placeText(p, at, text); });
    // What is left of the picture is what differs from the window's
    // background: a text on a blank picture keeps only the text.
    const QImage &placed = Image1->image();
    const QRect content = drawing::contentBounds(placed, toQColor(g.Colors.PictureColor), 10);
    // An empty rectangle means that nothing differs from the background, and the picture is then
    // kept whole rather than cut to nothing. If text covers 120 by 20 pixels of a blank 400 by 300
    // picture, the picture becomes about 120 by 20. copy() gives separate pixels, needed since
    // placed refers to the very picture being replaced.
    if (!content.isEmpty() && content != placed.rect())
        Image1->setImage(placed.copy(content));
    Image1->setZoomPercent(100);
}

// --- shapes ----------------------------------------------------------------------

void TMDIChild1::TAddShape1Click()
{
    TGlobals &g = Globals();
    // Remembered before the dialog opens, so that giving it up puts drawing back to on or off as
    // it was.
    const bool wasEnabled = DrawEnabled;
    DrawTarget = QStringLiteral("Shape");
    CancelArea();
    static QPointer<TAddShape1> dialog;
    if (!dialog)
        dialog = new TAddShape1(window());
    dialog->exec();
    if (g.StopRequested) {
        g.StopRequested = false;
        DrawTarget = QStringLiteral("Object");
        showDrawState(wasEnabled);
        return;
    }
    // The buttons show that presses draw now.
    showDrawState(true);
    Image1->viewport()->setCursor(Qt::CrossCursor);
}

// --- merge and morph -------------------------------------------------------------

void TMDIChild1::MergePhotos1Click()
{
    TGlobals &g = Globals();
    static QPointer<TMergePic1> dialog;
    if (!dialog)
        dialog = new TMergePic1(window());
    dialog->exec();
    if (g.StopRequested) {
        g.StopRequested = false;
        return;
    }
    // The merged picture comes back as a file, which is decoded here. If it cannot be read, the
    // error box names it and the present picture stays untouched.
    const QString merged = TMergePic1::mergedPath();
    const lumora::codecs::DecodeResult result = lumora::codecs::decodeFile(merged);
    if (result.image.isNull()) {
        Msg::error(this, QStringLiteral("Error! ") + merged);
        return;
    }
    ApplyEdit(result.image);
}

void TMDIChild1::MorphImages1Click()
{
    // One morph window for the program, keeping its pictures and lines
    // between showings.
    static QPointer<TMorph1> dialog;
    if (!dialog)
        dialog = new TMorph1(window());
    // Shown without waiting, so this returns at once and changes nothing in the picture. When the
    // window is already open, the two calls below bring it to the front.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
