/*
 * Offers the kinds of file to search for and turns the checked button into a kind number and a
 * wildcard list. One table, kChoices, drives it all: its row number is the button's place in
 * Choices and the argument of KindOf() and PatternOf(). The start folder travels separately,
 * through startFolderChosen, which the main window passes to its file walker. The dialog is
 * created once and shown again, so showEvent() renews what may have changed in between, while the
 * last choice stays checked.
 */
#include "TFindFile1.h"

#include "core/Globals.h"
#include "ui/HelpRequests.h"
#include "ui/SchemeStyle.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Row and kind are not the same number. They agree for rows 0 to 31, then the kinds skip: row 32
// is kind 34, row 33 is kind 35 and row 34 is kind 37. The typed name must stay in the last row,
// because the constructor places that button beside Text1.
struct Choice
{
    const char *caption;
    int kind;
    const char *pattern; // nullptr: the typed name
};

// The wildcard lists of the search differ from the folder filter's in a few
// places (HDP, PS and XWD are searched for here); they are kept as they are.
const Choice kChoices[TFindFile1::ChoiceCount] = {
    {"JPEG and JPEG 2000 Files", 0, "*.JPG;*.JPEG;*J2K;*.JP2"},
    {"TIFF Formats (TIF and TIFF)", 1, "*.TIF;*.TIFF"},
    {"BMP Formats", 2, "*.BMP"},
    {"Icons and Cursors", 3, "*.ICO;*.CUR"},
    {"PCX Formats", 4, "*.PCX;*.DCX"},
    {"Kodak Formats (PCD)", 5, "*.PCD"},
    {"Microsoft Fax Formats", 6, "*.AWD"},
    {"Graphics Interchange Format (GIF)", 7, "*.GIF"},
    {"Windows MetaFile Format (WMF, EMF)", 8, "*.WMF;*.EMF"},
    {"Fax File Format (FAX)", 9, "*.FAX"},
    {"XPICMap (XPM)", 10, "*.XPM"},
    {"Microsoft HD Photo (HDP)", 11, "*.HDP"},
    {"Portable Bitmap Utilities (PBM)", 12, "*.PBM"},
    {"Dr. Halo (CUT)", 13, "*.CUT"},
    {"PhotoShop 3.0 Format (PSD)", 14, "*.PSD"},
    {"Portable Graphics Format (PNG)", 15, "*.PNG"},
    {"TrueVision TARGET Format (TGA)", 16, "*.TGA"},
    {"Encapsulated PostScript Format (EPS)", 17, "*.EPS"},
    {"SUN Raster Format (RAS,SUN)", 18, "*.RAS;*.SUN"},
    {"PostScript Format (PS)", 19, "*.PS"},
    {"Macintosh Pict Format (PCT)", 20, "*.PCT"},
    {"Microsoft Windows Clipboard Format (CLP)", 21, "*.CLP"},
    {"XWindow Dump File (XWD)", 22, "*.XWD"},
    {"Kodak Cineon Format (CIN)", 23, "*.CIN"},
    {"Windows Animated Cursor Format (ANI)", 24, "*.ANI"},
    {"Silicon Graphics Image Format (SGI)", 25, "*.SGI"},
    {"Wave Files (WAV)", 26, "*.SND;*.WAV"},
    {"MIDI Files (RMI, MID)", 27, "*.MID;*.RMI"},
    {"Audio/Video Format (AVI,MPG,FLV,WMV,MP4)", 28,
     "*.AVI;*.MPG;*.MPEG;*.MOV;*.ASF;*.ASX;*.WMV;*.MP2;*.MP4;*.FLV"},
    {"Music Files (WMA, MP3)", 29, "*.MID;*.RMI;*.MP3;*.M3U;*.WMA"},
    {"Portable Bitmap (PPM, PXM, MTV, AVS, PGM)", 30, "*.PPM;*.PXM;*.MTV;*.AVS;*.PGM"},
    {"Any or all Picture Files", 31,
     "*.JPG;*.JPE;*.JPEG;*.GIF;*.J2K;*.TIFF;*.TIF;*.JP2;*.BMP;*.ICO;*.CUR;*.PCX;*.DCX;*.PCD;*.FPX;*.DIC;*."
     "WMF;*.EMF;"
     "*.FAX;*.AWD;*.XPM;*.HDP;*.PBM;*.CUT;*.PSD;*.PNG;*.TGA;*.EPS;*.JBG;*.RAS;*.PS;*.PCT;*.CLP;*.XBM;*.CIN;*."
     "ANI;"
     "*.SGI;*.PPM;*.PXM;*.MTV;*.AVS;*.PGM"},
    {"Text Files (TXT, HTML, etc.)", 34,
     "*.TXT;*.RTF;*.INI;*.LOG;*.BAT;*.BAK;*.DOS;*.SYS;*.DOC;*.WPS;*.WDB;*.WRI;*.LST;*.HTM;*.HTML;*.SHTM;*."
     "SHTML;"
     "*.ASP;*.URL;*.MSG;*.PDF;*.PHP"},
    {"Database Files (DBF, DB, MDB)", 35, "*.DBF;*.DB;*.MDB;*.XLS"},
    {"Enter File Name or letters to Locate", 37, nullptr},
};

} // namespace

// There is no range check: choice must lie between 0 and ChoiceCount - 1.
int TFindFile1::KindOf(int choice)
{
    return kChoices[choice].kind;
}

// An empty result marks the row whose name the user types; OKBtn1Click() then reads Text1 instead.
QString TFindFile1::PatternOf(int choice)
{
    return kChoices[choice].pattern ? QString::fromLatin1(kChoices[choice].pattern) : QString();
}

TFindFile1::TFindFile1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFindFile1"));
    setWindowTitle(QStringLiteral("Find Files or File Types"));
    setModal(true);

    auto *grid = new QGridLayout;
    for (int i = 0; i < ChoiceCount; ++i) {
        auto *r = new QRadioButton(QString::fromLatin1(kChoices[i].caption), this);
        // Names count from 1 and are padded to two digits: RDFIND01 for row 0, RDFIND35 for row
        // 34.
        r->setObjectName(QStringLiteral("RDFIND%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        Choices[static_cast<size_t>(i)] = r;
        // Two columns of 17: row 16 of the table ends the first column, row 17 starts the second
        // and row 33 ends it. The last choice is left out here.
        if (i < ChoiceCount - 1)
            grid->addWidget(r, i % 17, i / 17);
    }
    // Radio buttons with the same parent exclude each other, so after this one is checked at any
    // time and OKBtn1Click() finds a choice.
    Choices[0]->setChecked(true);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setPlaceholderText(QStringLiteral("Enter File Name or Global Search Name"));
    auto *typed = new QHBoxLayout;
    typed->addWidget(Choices[ChoiceCount - 1]);
    typed->addWidget(Text1, 1);

    CHKBEGINFOLDER = new QCheckBox(QStringLiteral("Start from the Begining of Disk"), this);
    CHKBEGINFOLDER->setObjectName(QStringLiteral("CHKBEGINFOLDER"));
    const auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    QPushButton *start = button("StrtSrchBtn", "Start Search at Folder Chosen Here.");
    QPushButton *ok = button("OKBtn1", "OK");
    QPushButton *cancel = button("CancelBtn", "Return to Main Window");
    QPushButton *help = button("HelpBtn", "Help");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TFindFile1::OKBtn1Click);
    connect(start, &QPushButton::clicked, this, &TFindFile1::StrtSrchBtnClick);
    connect(cancel, &QPushButton::clicked, this, [this] {
        Globals().StopRequested = true;
        reject();
    });
    connect(help, &QPushButton::clicked, this,
            [] { requestHelp(QStringLiteral("Finding MultiMedia Files.htm")); });

    auto *row = new QHBoxLayout;
    row->addWidget(CHKBEGINFOLDER);
    row->addWidget(start);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {ok, cancel, help})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(typed);
    layout->addLayout(row);
    layout->addLayout(buttons);
}

void TFindFile1::showEvent(QShowEvent *e)
{
    applyScheme(this, {SchemeRow::Dialog, SchemeRow::Button, SchemeRow::HotKey});
    // The flag may still be up from an earlier Cancel or Escape; left up, it would carry over into
    // the search that follows.
    Globals().StopRequested = false;
    QDialog::showEvent(e);
}

void TFindFile1::OKBtn1Click()
{
    for (int i = 0; i < ChoiceCount; ++i) {
        if (!Choices[static_cast<size_t>(i)]->isChecked())
            continue;
        FindKind = KindOf(i);
        // Row 5 gives kind 5 and "*.PCD"; row 34 gives kind 37 and the typed text without outer
        // blanks, which may be empty.
        FindText = kChoices[i].pattern ? PatternOf(i) : Text1->text().trimmed();
    }
    // Sent before accept(), so the start folder is set by the time the caller sees the dialog
    // accepted. A checked box replaces a folder chosen earlier.
    if (CHKBEGINFOLDER->isChecked())
        emit startFolderChosen(QStringLiteral("/"));
    accept();
}

void TFindFile1::StrtSrchBtnClick()
{
    // The program's own dialog, as everywhere else: it carries its title
    // and a name tests can find, whatever the desktop offers.
    QFileDialog chooser(this, QStringLiteral("Start Search at Folder"), QDir::homePath());
    chooser.setObjectName(QStringLiteral("StartFolderDialog"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    // Backing out of the chooser leaves both the start folder and the check box as they were.
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    const QString folder = chooser.selectedFiles().first();
    if (folder.isEmpty())
        return;
    // The main window passes the folder to its walker at once, without waiting for OK.
    emit startFolderChosen(folder);
    // Left checked, the box would make OKBtn1Click() replace this folder with "/".
    CHKBEGINFOLDER->setChecked(false);
}
