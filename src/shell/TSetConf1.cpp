/*
 * Edits the program's colours, viewing options and email addresses on three tabbed pages. The
 * constructor only builds the widgets; showEvent fills them from Globals(), and OKBtn1Click checks
 * the entries, copies them back, announces the change and saves the colours. The colour boxes and
 * Globals().Colors share one index, the order of kBoxNames, while kRows decides where each box
 * appears on the page.
 */
#include "TSetConf1.h"

#include "core/AppVersion.h"
#include "core/Globals.h"
#include "ui/ColorBox.h"
#include "ui/HelpRequests.h"
#include "ui/MessageBoxes.h"
#include "ui/SchemeStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Colour boxes in Colors.Ini line order.
const char *const kBoxNames[30] = {
    "BText1", "EText1", "TText1",  "BText2", "TText2",  "EText2", "BText3",  "TText3",  "BText4", "TText4",
    "BText5", "TText5", "BText6",  "TText6", "BText7",  "TText7", "BText8",  "EText3",  "TText8", "BText9",
    "EText4", "TText9", "BText10", "EText5", "BText11", "EText6", "TText10", "BText12", "EText7", "TText11",
};

// One row of the colours page: caption and the boxes for start, end, text
// (nullptr where the row has none).
struct ColorRow
{
    const char *caption;
    const char *start, *end, *text;
};

// Rows are in display order and refer to boxes by name, since the list order differs: in kBoxNames
// "TText2" is at index 4 and "EText2" at 5, though the page shows the end colour first. Each name
// here must match one in kBoxNames exactly.
const ColorRow kRows[] = {
    {"Main Window", "BText1", "EText1", "TText1"},
    {"Toolbar and Menus", "BText2", "EText2", "TText2"},
    {"File Lists and Trees", "BText3", nullptr, "TText3"},
    {"Entry Fields", "BText4", nullptr, "TText4"},
    {"Text Display", "BText5", nullptr, "TText5"},
    {"ThumbNails", "BText6", nullptr, "TText6"},
    {"Selected ThumbNail", "BText7", nullptr, "TText7"},
    {"Dialogs", "BText8", "EText3", "TText8"},
    {"Tips", "BText9", "EText4", "TText9"},
    {"Picture Background", "BText10", "EText5", nullptr},
    {"Buttons", "BText11", "EText6", "TText10"},
    {"Buttons under the Pointer", "BText12", "EText7", "TText11"},
};

// Row i here describes the same depth as kResolutionBits[i], so both arrays must change together.
// OKBtn1Click reads the number from the first two characters of the caption, so each one must
// begin with its bit count.
const char *const kResolutions[] = {"32 Bits", "24 Bits", "16 Bits", "8 Bits", "7 Bits", "6 Bits",
                                    "5 Bits",  "4 Bits",  "3 Bits",  "2 Bits", "1 Bit"};
const int kResolutionBits[] = {32, 24, 16, 8, 7, 6, 5, 4, 3, 2, 1};

const QString kCaption = QStringLiteral(" " LUMORA_NAME_AND_VERSION " ");

} // namespace

TSetConf1::TSetConf1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TSetConf1"));
    setWindowTitle(QStringLiteral("Set Lumora Program Colors and Options"));
    setModal(true);
    setMinimumWidth(560);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(buildColorsPage(), QStringLiteral("Set Window Colors"));
    PageControl1->addTab(buildOptionsPage(), QStringLiteral("Set Program Options"));
    PageControl1->addTab(buildEmailPage(), QStringLiteral("Set Email Options"));

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn1"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    auto *help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("HelpBtn"));
    // OK goes to its own slot instead of straight to accept(), so a bad entry can keep the dialog
    // open.
    connect(ok, &QPushButton::clicked, this, &TSetConf1::OKBtn1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this,
            [] { requestHelp(QStringLiteral("Setting Lumora Options.htm")); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
}

QWidget *TSetConf1::buildColorsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto *grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("Begin Color")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("End Color")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Text Color")), 0, 3);
    // Box i must be made from name i, because showEvent and OKBtn1Click pair Boxes[i] with
    // Colors.at(i). Placing the boxes in the grid below does not affect that pairing.
    for (int i = 0; i < 30; ++i)
        Boxes[static_cast<size_t>(i)] = new ColorBox(QString::fromLatin1(kBoxNames[i]), page);
    const auto boxNamed = [this](const char *name) -> ColorBox * {
        for (ColorBox *b : Boxes)
            if (b->objectName() == QLatin1String(name))
                return b;
        // Reached only when a name in kRows has no box; the grid then gets a null widget and the
        // cell stays empty.
        return nullptr;
    };
    // Row 0 holds the column headings, and column 0 the captions, which is why the cells below go
    // to c + 1.
    int row = 1;
    for (const ColorRow &r : kRows) {
        grid->addWidget(new QLabel(QString::fromLatin1(r.caption)), row, 0);
        const char *cells[3] = {r.start, r.end, r.text};
        for (int c = 0; c < 3; ++c)
            if (cells[c])
                grid->addWidget(boxNamed(cells[c]), row, c + 1);
        ++row;
    }
    // After the loop, row is one past the last colour row, so the hint sits below them across all
    // four columns.
    grid->addWidget(new QLabel(QStringLiteral("Double-click a color box to change its color.")), row, 0, 1,
                    4);
    return page;
}

QWidget *TSetConf1::buildOptionsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto *form = new QFormLayout(page);

    THeight1 = new QLineEdit(page);
    THeight1->setObjectName(QStringLiteral("THeight1"));
    TWidth1 = new QLineEdit(page);
    TWidth1->setObjectName(QStringLiteral("TWidth1"));
    form->addRow(QStringLiteral("ThumbNail Height (Centimeters)"), THeight1);
    form->addRow(QStringLiteral("ThumbNail Width (Centimeters)"), TWidth1);

    CMBTRESL = new QComboBox(page);
    CMBTRESL->setObjectName(QStringLiteral("CMBTRESL"));
    for (const char *r : kResolutions)
        CMBTRESL->addItem(QString::fromLatin1(r));
    // Adding the first item to an empty combo box selects it. Clearing the selection keeps a depth
    // that is not in the list from showing as "32 Bits".
    CMBTRESL->setCurrentIndex(-1);
    form->addRow(QStringLiteral("ThumbNail Resolution"), CMBTRESL);

    SCJPGQLTY = new QScrollBar(Qt::Horizontal, page);
    SCJPGQLTY->setObjectName(QStringLiteral("SCJPGQLTY"));
    SCJPGQLTY->setRange(1, 99);
    SCJPGQLTY->setPageStep(5);
    Label21 = new QLabel(page);
    Label21->setObjectName(QStringLiteral("Label21"));
    // The label follows the bar while it moves; showEvent sets the label itself as well, for the
    // case where the value does not change.
    connect(SCJPGQLTY, &QScrollBar::valueChanged, Label21,
            [this](int v) { Label21->setText(QString::number(v)); });
    auto *quality = new QHBoxLayout;
    quality->addWidget(SCJPGQLTY, 1);
    quality->addWidget(Label21);
    form->addRow(QStringLiteral("JPEG Quality"), quality);

    // Takes the member pointer by reference, so each call both creates the box and stores it in
    // the field that showEvent and OKBtn1Click use.
    const auto check = [page, form](QCheckBox *&box, const char *name, const char *caption) {
        box = new QCheckBox(QString::fromLatin1(caption), page);
        box->setObjectName(QString::fromLatin1(name));
        form->addRow(box);
    };
    check(CHKBOLD, "CHKBOLD", "Use Bold Type on Program Text");
    check(CHKGRID, "CHKGRID", "Use Grid Lines on File Explorer");
    check(CHKHTML, "CHKHTML", "Display HTML or DOC Source");
    check(CHKWINMAX, "CHKWINMAX", "Show Picture Windows Maximized");
    check(CHKTWAIN1, "CHKTWAIN1", "Create New Window for each Acquired Picture by Twain");
    check(CHKTOOLBAR, "CHKTOOLBAR", "Show Toolbar on Image Viewing Windows");
    check(CHKCAPTURE, "CHKCAPTURE", "Do Not Minimize Lumora when Capturing Screen");
    check(CHKSTARTTIPS, "CHKSTARTTIPS", "Show Start Up Tips");
    return page;
}

QWidget *TSetConf1::buildEmailPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    auto *form = new QFormLayout(page);
    FREMail1 = new QLineEdit(page);
    FREMail1->setObjectName(QStringLiteral("FREMail1"));
    form->addRow(QStringLiteral("From EMail Address"), FREMail1);
    // Object names count from 1 and the array from 0: TOEMail[0] is "TOEMail1".
    for (int i = 0; i < 10; ++i) {
        auto *edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("TOEMail%1").arg(i + 1));
        TOEMail[static_cast<size_t>(i)] = edit;
        form->addRow(QStringLiteral("To EMail Address %1").arg(i + 1), edit);
    }
    return page;
}

// Reads the number at the start of the text and ignores what follows: "2.5 cm" gives 2.5, ".5"
// gives 0.5 and "1,5" gives 1, since only a point is taken as the decimal sign. Text that does not
// start with a number gives 0, which the size checks in OKBtn1Click then refuse.
double TSetConf1::LeadingNumber(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

// Turns a bit depth into the row of CMBTRESL: 24 gives 1, 8 gives 3, and a depth not in the list,
// such as 12, gives -1. A stored 0 counts as 16 bits.
int TSetConf1::ResolutionIndexFor(int bits)
{
    if (bits == 0)
        return 2; // "16 Bits"
    for (int i = 0; i < 11; ++i)
        if (kResolutionBits[i] == bits)
            return i;
    return -1;
}

// Loads the widgets on each show rather than once in the constructor, so a dialog that is opened
// again reflects the present shared state.
void TSetConf1::showEvent(QShowEvent *e)
{
    applyScheme(this, {SchemeRow::Dialog, SchemeRow::Button, SchemeRow::HotKey});
    const TGlobals &g = Globals();
    for (int i = 0; i < 30; ++i)
        Boxes[static_cast<size_t>(i)]->setColor(g.Colors.at(i));

    THeight1->setText(QString::number(g.ThumbHeight));
    TWidth1->setText(QString::number(g.ThumbWidth));
    const int res = ResolutionIndexFor(g.ThumbBits);
    // An unlisted depth leaves the selection as it is. On a first show that means an empty box,
    // and OK then asks the user to choose.
    if (res >= 0)
        CMBTRESL->setCurrentIndex(res);
    SCJPGQLTY->setValue(g.JpegQuality);
    // valueChanged is not sent when the value stays the same. The range already put the bar at 1,
    // so a stored quality of 1 would otherwise leave the label blank.
    Label21->setText(QString::number(g.JpegQuality));
    CHKBOLD->setChecked(g.BoldText);
    CHKGRID->setChecked(g.GridLines);
    CHKHTML->setChecked(g.ShowSource);
    CHKWINMAX->setChecked(g.MaximizeWindows);
    CHKTWAIN1->setChecked(g.TwainNewWindow);
    CHKTOOLBAR->setChecked(g.ShowImageToolbar);
    CHKCAPTURE->setChecked(g.CaptureNoMinimize);
    CHKSTARTTIPS->setChecked(g.ShowStartTips);
    FREMail1->setText(g.FromAddress);
    for (size_t i = 0; i < 10; ++i)
        TOEMail[i]->setText(g.ToAddresses[i]);

    // ConfMode picks the page to open on, "C" for colours and "O" for options; with another value
    // the current page stays.
    if (g.ConfMode == QLatin1String("C"))
        PageControl1->setCurrentIndex(0);
    else if (g.ConfMode == QLatin1String("O"))
        PageControl1->setCurrentIndex(1);
    QDialog::showEvent(e);
}

void TSetConf1::OKBtn1Click()
{
    TGlobals &g = Globals();
    for (int i = 0; i < 30; ++i)
        g.Colors.at(i) = Boxes[static_cast<size_t>(i)]->color();

    const double height = LeadingNumber(THeight1->text());
    const double width = LeadingNumber(TWidth1->text());
    // Both limits are allowed, so 0.5 and 5.0 pass. Each failed check names the problem, puts the
    // focus on the field and returns with the dialog still open.
    if (height < 0.5 || height > 5.0) {
        Msg::plain(this, QStringLiteral("Height must be between 0.5 and 5.0 Centimeters."), kCaption);
        THeight1->setFocus();
        return;
    }
    if (width < 0.5 || width > 5.0) {
        Msg::plain(this, QStringLiteral("Width must be between 0.5 and 5.0 Centimeters."), kCaption);
        TWidth1->setFocus();
        return;
    }
    // The text is empty only when no row is selected, because the box is not editable.
    if (CMBTRESL->currentText().trimmed().isEmpty()) {
        Msg::plain(this, QStringLiteral("You must Select a Resolution for Displaying ThumbNails."), kCaption);
        CMBTRESL->setFocus();
        return;
    }

    // From here on nothing can be refused, so the sizes and the remaining options are stored
    // together.
    g.ThumbHeight = height;
    g.ThumbWidth = width;
    // Two characters are enough for any caption: "32 Bits" gives "32" and "8 Bits" gives "8 ",
    // which LeadingNumber reads as 8.
    g.ThumbBits = static_cast<int>(LeadingNumber(CMBTRESL->currentText().left(2)));
    g.JpegQuality = SCJPGQLTY->value();
    g.FromAddress = FREMail1->text();
    for (size_t i = 0; i < 10; ++i)
        g.ToAddresses[i] = TOEMail[i]->text();
    g.BoldText = CHKBOLD->isChecked();
    g.GridLines = CHKGRID->isChecked();
    g.ShowSource = CHKHTML->isChecked();
    g.MaximizeWindows = CHKWINMAX->isChecked();
    g.TwainNewWindow = CHKTWAIN1->isChecked();
    g.ShowImageToolbar = CHKTOOLBAR->isChecked();
    g.CaptureNoMinimize = CHKCAPTURE->isChecked();
    g.ShowStartTips = CHKSTARTTIPS->isChecked();

    // Sent once all the values are in Globals(), so a directly connected slot that reads them
    // there finds the new ones.
    emit colorsApplied();
    // Only the colours are written to disk here; the other settings are just set in the shared
    // state.
    SaveColors(g.AppFolder + QStringLiteral("/Colors.Ini"), g.Colors);
    accept();
}
