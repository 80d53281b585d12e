/*
 * Lets the user choose a shape, its size, bands and colours, and leaves the result in
 * Globals().Drawing for the code that opened the dialog. The constructor builds the widgets once;
 * showEvent then fills them from the stored choices whenever the dialog appears. List, size and
 * colour edits go back to the globals while the dialog is open, so Cancel does not undo them; it
 * sets StopRequested, which accept clears. List rows and shapeKinds() share one order, and that is
 * how a row becomes a shape code.
 */
#include "TAddShape1.h"

#include "core/ColorScheme.h"
#include "core/Globals.h"
#include "imaging/Shapes.h"
#include "ui/HelpRequests.h"
#include "ui/PushButton.h"
#include "ui/SchemeStyle.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

using lumora::imaging::shapeKinds;

namespace {

constexpr int kIconSide = 32;
constexpr int kMaxSide = 9999;

QSpinBox *sizeField(QWidget *parent, const char *name, const char *hint)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    // setValue clamps to this range, so a stored size of 0 appears as 1 and one of 12000 as 9999.
    s->setRange(1, kMaxSide);
    s->setToolTip(QString::fromLatin1(hint));
    return s;
}

// "None", "Raised", "Inset" side by side; the button ids are the stored
// band numbers.
QButtonGroup *bandChoice(QWidget *parent, const char *name, const char *title, QGroupBox **box)
{
    *box = new QGroupBox(QString::fromLatin1(title), parent);
    (*box)->setObjectName(QString::fromLatin1(name));
    // The group belongs to the box, so it is deleted along with the radio buttons it manages.
    auto *group = new QButtonGroup(*box);
    group->setObjectName(QString::fromLatin1(name) + QStringLiteral("Group"));
    auto *row = new QHBoxLayout(*box);
    // Ids count up in the order of the captions: None 0, Raised 1, Inset 2. Reordering the
    // captions would change the meaning of bands already stored.
    int id = 0;
    for (const char *item : {"None", "Raised", "Inset"}) {
        auto *radio = new QRadioButton(QString::fromLatin1(item), *box);
        radio->setObjectName(QString::fromLatin1(name) + QString::fromLatin1(item));
        group->addButton(radio, id++);
        row->addWidget(radio);
    }
    return group;
}

// Draws one shape with drawShape in the stored fill and border, so the list previews the current
// colours. Band styles and band colours are not passed on, so changing them does not alter the
// icon.
QIcon shapeIcon(int code, const TGlobals::DrawingChoices &d)
{
    QImage icon(kIconSide, kIconSide, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; clearing it keeps the area around the shape see-through.
    icon.fill(Qt::transparent);
    lumora::imaging::ShapeStyle style;
    style.code = code;
    // 28 by 28 in a 32 pixel icon, which leaves 4 pixels over in each direction.
    style.size = {kIconSide - 4, kIconSide - 4};
    style.fill = toQColor(d.ShapeColor);
    style.border = toQColor(d.ShapeBorderColor);
    lumora::imaging::drawShape(icon, {kIconSide / 2, kIconSide / 2}, style);
    return QIcon(QPixmap::fromImage(icon));
}

// Checks the button whose id is the stored band. An id without a button, such as -1 or 3, falls
// back to None, so one button ends up checked and checkedId() in accept gives 0, 1 or 2.
void checkBand(QButtonGroup *group, int band)
{
    if (QAbstractButton *b = group->button(band))
        b->setChecked(true);
    else
        group->button(0)->setChecked(true);
}

} // namespace

TAddShape1::TAddShape1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAddShape1"));
    setWindowTitle(QStringLiteral("Add Shapes to Picture or Image"));
    setModal(true);

    auto *heading = new QLabel(QStringLiteral("Select Shape, Enter Size, and Select Colors"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setToolTip(QStringLiteral("Select Shape to Draw on Image"));
    ListBox1->setIconSize(QSize(kIconSide, kIconSide));
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TAddShape1::storeCode);

    Text1 = sizeField(this, "Text1", "Enter Shape Height");
    Text2 = sizeField(this, "Text2", "Enter Shape Width");
    // editingFinished comes from the user's editing, not from setValue, so showEvent can fill both
    // fields without writing to the globals.
    connect(Text1, &QSpinBox::editingFinished, this,
            [this] { Globals().Drawing.ShapeHeight = Text1->value(); });
    connect(Text2, &QSpinBox::editingFinished, this,
            [this] { Globals().Drawing.ShapeWidth = Text2->value(); });

    QGroupBox *innerBox = nullptr, *outerBox = nullptr;
    RDINNER = bandChoice(this, "RDINNER", "Inner Band - Style and Color", &innerBox);
    RDOUTER = bandChoice(this, "RDOUTER", "Outer Band - Style and Color", &outerBox);

    // Ties a button to the colour it edits through a pointer to member, so one loop can wire the
    // four buttons alike.
    struct Colour
    {
        const char *name, *caption, *hint;
        int TGlobals::DrawingChoices::*field;
    };
    const Colour colours[] = {
        {"ShapeClrBtn", "Shape Color", "Select Shape Primary Color", &TGlobals::DrawingChoices::ShapeColor},
        {"ShapeBorderClrBtn", "Border Color", "Select Shape Border Color",
         &TGlobals::DrawingChoices::ShapeBorderColor},
        {"InnerClrBtn", "Inner Band Color", "Select Inner Band Color",
         &TGlobals::DrawingChoices::ShapeInnerColor},
        {"OuterClrBtn", "Outer Band Color", "Select Outer Band Color",
         &TGlobals::DrawingChoices::ShapeOuterColor},
    };
    auto *colourGrid = new QGridLayout;
    int at = 0;
    for (const Colour &c : colours) {
        QPushButton *b = pushButton(this, c.name, c.caption, c.hint);
        // The handler outlives the local table, so it captures a copy of the member pointer and
        // looks up Globals() when clicked.
        const auto field = c.field;
        connect(b, &QPushButton::clicked, this, [this, field] { pickColor(&(Globals().Drawing.*field)); });
        // Two to a row: the fourth button, with at = 3, lands in row 1, column 1.
        colourGrid->addWidget(b, at / 2, at % 2);
        ++at;
    }

    QPushButton *ok = pushButton(this, "OKBtn", "OK", "Create Shape and Add to Picture");
    QPushButton *cancel = pushButton(this, "CancelBtn", "Cancel", "Cancel Shape Added to Picture");
    QPushButton *help = pushButton(this, "HelpBtn", "Help", "Help with Adding Shapes to Pictures");
    connect(ok, &QPushButton::clicked, this, &TAddShape1::accept);
    connect(cancel, &QPushButton::clicked, this, &TAddShape1::reject);
    connect(help, &QPushButton::clicked, this,
            [] { requestHelp(QStringLiteral("Adding Object Shapes to an Image.htm")); });

    auto *sizes = new QGridLayout;
    sizes->addWidget(new QLabel(QStringLiteral("Height      /      Width"), this), 0, 0, 1, 2);
    sizes->addWidget(Text1, 1, 0);
    sizes->addWidget(Text2, 1, 1);
    auto *right = new QVBoxLayout;
    right->addLayout(sizes);
    right->addWidget(innerBox);
    right->addWidget(outerBox);
    right->addLayout(colourGrid);
    right->addStretch();
    auto *middle = new QHBoxLayout;
    middle->addWidget(ListBox1, 1);
    middle->addLayout(right);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {ok, cancel, help})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(560, 420);
}

// Brings the widgets in line with the stored choices at each showing. The order matters:
// showColours works on existing list items, so fillList has to run first.
void TAddShape1::showEvent(QShowEvent *e)
{
    applyScheme(this, {SchemeRow::Dialog, SchemeRow::List, SchemeRow::Button, SchemeRow::HotKey});
    const TGlobals::DrawingChoices &d = Globals().Drawing;
    {
        // Showing what is stored stores nothing.
        const QSignalBlocker quiet(ListBox1);
        fillList();
        // The stored index may lie outside the list: with 10 shapes, 12 selects row 9 and -3
        // selects row 0.
        ListBox1->setCurrentRow(qBound(0, d.ShapeIndex, ListBox1->count() - 1));
    }
    Text1->setValue(d.ShapeHeight);
    Text2->setValue(d.ShapeWidth);
    checkBand(RDINNER, d.ShapeInnerBand);
    checkBand(RDOUTER, d.ShapeOuterBand);
    showColours();
    QDialog::showEvent(e);
}

// Rebuilds the list in the order of shapeKinds(), which storeCode and showColours count on.
// Clearing drops the selection, so the caller has to select a row afterwards.
void TAddShape1::fillList()
{
    ListBox1->clear();
    const TGlobals::DrawingChoices &d = Globals().Drawing;
    for (const auto &kind : shapeKinds())
        new QListWidgetItem(shapeIcon(kind.code, d), QString::fromLatin1(kind.name), ListBox1);
}

// Refreshes the button swatches and the list icons. Items are changed in place, not rebuilt, so
// the selected row stays as it is.
void TAddShape1::showColours()
{
    const TGlobals::DrawingChoices &d = Globals().Drawing;
    // findChild gives null for an unknown name, so these names have to match those used in the
    // constructor.
    const std::pair<const char *, int> swatches[] = {{"ShapeClrBtn", d.ShapeColor},
                                                     {"ShapeBorderClrBtn", d.ShapeBorderColor},
                                                     {"InnerClrBtn", d.ShapeInnerColor},
                                                     {"OuterClrBtn", d.ShapeOuterColor}};
    for (const auto &[name, colour] : swatches)
        findChild<QPushButton *>(QString::fromLatin1(name))->setIcon(colorSwatch(toQColor(colour)));
    // The list's drawings in the fill and border chosen.
    const auto kinds = shapeKinds();
    for (int i = 0; i < ListBox1->count() && i < int(kinds.size()); ++i)
        ListBox1->item(i)->setIcon(shapeIcon(kinds[size_t(i)].code, d));
}

// Translates the selected row into its shape code. Row -1, meaning no selection, leaves the stored
// code alone.
void TAddShape1::storeCode()
{
    const int row = ListBox1->currentRow();
    const auto kinds = shapeKinds();
    if (row >= 0 && row < int(kinds.size()))
        Globals().Drawing.ShapeCode = kinds[size_t(row)].code;
}

// Offers the stored colour as the starting point and writes the answer through the pointer into
// Globals().Drawing. A cancelled colour dialog changes nothing.
void TAddShape1::pickColor(int *field)
{
    const std::optional<QColor> c = chooseColor(this, toQColor(*field));
    if (!c)
        return;
    *field = fromQColor(*c);
    storeCode();
    showColours();
}

void TAddShape1::accept()
{
    TGlobals &g = Globals();
    // currentRow() is -1 without a selection; 0 is stored then.
    g.Drawing.ShapeIndex = qMax(0, ListBox1->currentRow());
    // Needed even if the user never touched the list. Say ShapeIndex is 2 and an earlier use
    // selected row 5 and was cancelled: ShapeCode is still that of row 5, while showEvent selected
    // row 2 with signals blocked. Storing again makes code and index agree.
    storeCode();
    g.Drawing.ShapeHeight = Text1->value();
    g.Drawing.ShapeWidth = Text2->value();
    g.Drawing.ShapeInnerBand = RDINNER->checkedId();
    g.Drawing.ShapeOuterBand = RDOUTER->checkedId();
    g.StopRequested = false;
    QDialog::accept();
}

// QDialog routes Escape and the window's close button here too, so this one override covers the
// ways of leaving without OK.
void TAddShape1::reject()
{
    Globals().StopRequested = true;
    QDialog::reject();
}
