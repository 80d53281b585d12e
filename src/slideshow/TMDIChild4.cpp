/*
 * Builds the slide show editor and keeps its controls and the show's settings in step. The
 * constructor creates the controls, connects them, and only then shows a fresh set of settings.
 * From there each control's handler writes its value to m_settings, except for the screen
 * percentage and the centring, which live in the shared Globals().Slides. showSettings() goes the
 * other way and has to guard m_settings against those same handlers. Globals() also holds the
 * flags that tell the rest of the program whether an editor is open and whether files are added
 * automatically.
 */
#include "TMDIChild4.h"

#include "ShowColorBox.h"
#include "SlideCanvas.h"
#include "core/ColorScheme.h"
#include "core/Globals.h"
#include "imaging/Transitions.h"
#include "ui/FolderList.h"
#include "ui/HelpRequests.h"
#include "ui/PushButton.h"
#include "ui/SchemeStyle.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace lumora::slideshow;

namespace {

// Makes a titled box of radio buttons and hands its button group back through `buttons`. A
// button's id is its index in `items`, and the handlers store that id as the setting, so the order
// of the items matters. Cells fill row by row: with 4 columns item 3 lands in row 0, column 3, and
// with 1 column in row 3.
QGroupBox *radioGroup(QWidget *parent, const char *name, const char *caption, const char *hint,
                      const QStringList &items, int columns, QButtonGroup *&buttons)
{
    auto *box = new QGroupBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(QString::fromLatin1(hint));
    buttons = new QButtonGroup(box);
    auto *grid = new QGridLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], box);
        buttons->addButton(b, i);
        grid->addWidget(b, i / columns, i % columns);
    }
    return box;
}

// Offers 1 to 30 seconds in order, so the index is always the seconds less one: index 4 reads "5
// Seconds". The handlers and showSettings() convert by that rule.
QComboBox *secondsBox(QWidget *parent, const char *name, const char *hint)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(QString::fromLatin1(hint));
    box->addItem(QStringLiteral("1 Second"));
    for (int s = 2; s <= 30; ++s)
        box->addItem(QStringLiteral("%1 Seconds").arg(s));
    return box;
}

// A page step of 1 makes a click beside the handle move the width by a single pixel; Qt's default
// of 10 would cross half the range.
QScrollBar *widthScroll(QWidget *parent, const char *name, const char *hint)
{
    auto *bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setToolTip(QString::fromLatin1(hint));
    bar->setRange(0, 20);
    bar->setPageStep(1);
    return bar;
}

QPushButton *iconButton(QWidget *parent, const char *name, QStyle::StandardPixmap icon, const char *hint)
{
    // The caption stays empty, so the tooltip is the only text that explains the button.
    QPushButton *b = pushButton(parent, name, "", hint);
    b->setIcon(parent->style()->standardIcon(icon));
    return b;
}

} // namespace

TMDIChild4::TMDIChild4(TFolderList *fileList, QWidget *parent) : QWidget(parent), m_fileList(fileList)
{
    setObjectName(QStringLiteral("TMDIChild4"));
    // Only the first word of the application title is used, the part before the first space.
    setWindowTitle(Globals().AppTitle.section(QLatin1Char(' '), 0, 0) + QStringLiteral(" Slide Show"));
    // The controls must exist before they are connected. Signals sent while they are being filled,
    // such as a combo box selecting its first item, reach no handler yet and so cannot change
    // m_settings.
    buildControls();
    connectControls();
    clearShow();
    // A new editor starts a new show, in manual selection.
    TGlobals &g = Globals();
    g.SlideEditorOpen = true;
    g.SlideShowAutoAdd = false;
    showAutoMode();
    g.Slides.RunFromEditor = false;
    // The settings are reset before they are shown, as showSettings() fills the controls from
    // m_settings.
    m_settings = ShowSettings();
    showSettings();
    // This only highlights a row. The list's handler listens for clicks, so TransitionNo keeps its
    // default of 1000, none chosen.
    ListBox1->setCurrentRow(0);
}

TMDIChild4::~TMDIChild4()
{
    TGlobals &g = Globals();
    g.SlideEditorOpen = false;
    // The main window hands no more files to a closed editor.
    if (g.SlideShowAutoAdd) {
        // The flag is cleared first, so that showAutoMode() runs with the new state.
        g.SlideShowAutoAdd = false;
        showAutoMode();
    }
    // The pointer can be empty, so it is tested before the flag behind it is set.
    if (m_exportCancel)
        *m_exportCancel = true;
}

// Creates the controls as children of this window, which therefore owns and deletes them, then
// arranges them in nested layouts. Nothing is connected here but the preview timer. The object
// names repeat the member names.
void TMDIChild4::buildControls()
{
    SlideNewBtn = pushButton(this, "SlideNewBtn", "New", "Create New Slide Show");
    SlideOpenBtn = pushButton(this, "SlideOpenBtn", "Open", "Open Previously Saved Slide Show");
    SlideAutoBtn = pushButton(this, "SlideAutoBtn", "", "Toggle between automatic and manual Selection");
    SlideAutoBtn->setIconSize(QSize(24, 24));
    SlideSaveBtn = pushButton(this, "SlideSaveBtn", "Save", "Save Slide Show to File");
    SlideRunBtn = pushButton(this, "SlideRunBtn", "Run", "Run Slide Show File");
    SlideHelpBtn = pushButton(this, "SlideHelpBtn", "Help", "Help with Setting Up Slide Show");
    SlideExportBtn =
        pushButton(this, "SlideExportBtn", "Export to video", "Write the Slide Show as an MP4 Video File");
    SSAddFileBtn =
        iconButton(this, "SSAddFileBtn", QStyle::SP_ArrowRight, "Select Highlighted File for Slide Show");
    SSAddAllBtn = iconButton(this, "SSAddAllBtn", QStyle::SP_DialogApplyButton,
                             "Select all Pictures and Audio Files for Slide Show in Open Folder");
    SSDelFileBtn =
        iconButton(this, "SSDelFileBtn", QStyle::SP_TrashIcon, "Delete Selected File from Slide Show");
    SSDelAllBtn = iconButton(this, "SSDelAllBtn", QStyle::SP_DialogResetButton,
                             "Delete All Selected Files from the Slide Show");
    SSUpBtn =
        iconButton(this, "SSUpBtn", QStyle::SP_ArrowUp, "Move Selected or Highlighted File Up one Position");
    SSDownBtn = iconButton(this, "SSDownBtn", QStyle::SP_ArrowDown,
                           "Move Selected or Highlighted File Down one Position");
    SlideVwOpenBtn =
        iconButton(this, "SlideVwOpenBtn", QStyle::SP_DirOpenIcon, "Load Picture to Test Effects");
    SlideViewBtn =
        iconButton(this, "SlideViewBtn", QStyle::SP_MediaPlay, "Test Paint and Transition Effects");

    CMBSSTIME = secondsBox(this, "CMBSSTIME", "Select Seconds to Hold a single Picture in Slide Show");
    CMBTRTIME = secondsBox(this, "CMBTRTIME", "Select Seconds for Transition Effect in Slide Show");
    // The order gives the EffectMode values: 0 no effect, 1 transition, 2 rotation, 3 rotation
    // once and transition.
    RDEFFECT = radioGroup(this, "RDEFFECT", " Select Effect ", "Select Single or Multiple Effects",
                          {QStringLiteral("No Effect"), QStringLiteral("Transition Effect"),
                           QStringLiteral("Rotation Effect"), QStringLiteral("Rotation once and Transition")},
                          1, EffectButtons);
    // The ids are the stored ScreenPercent values, not percentages: "75" is 1 and "25" is 3.
    RDWINDOW = radioGroup(
        this, "RDWINDOW", " Percent of Screen ", "Select the Percent Coverage of Screen for Slide Show",
        {QStringLiteral("100"), QStringLiteral("75"), QStringLiteral("50"), QStringLiteral("25")}, 4,
        WindowButtons);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setToolTip(QStringLiteral("Transition List between pictures"));
    // The row of a name is its transition number, so TransitionNo depends on the order of this
    // list.
    ListBox1->addItems(lumora::imaging::transitions::names());
    SSFrameScroll = widthScroll(this, "SSFrameScroll", "Select Frame Width - 0 - 20");
    SSWinScroll = widthScroll(this, "SSWinScroll", "Select Window Frame Width - 0 - 20");
    SSText0 = new ShowColorBox(QStringLiteral("SSText0"),
                               QStringLiteral("Select Frame Color - Double Click to Select Color"), this);
    SSText1 = new ShowColorBox(QStringLiteral("SSText1"),
                               QStringLiteral("Select Image from Background Color"), this);
    SSText3 = new ShowColorBox(QStringLiteral("SSText3"), QStringLiteral("Select Image To Background  Color"),
                               this);
    SSText4 =
        new ShowColorBox(QStringLiteral("SSText4"), QStringLiteral("Select Outer Window Border Color"), this);
    CHKOMIT = new QCheckBox(QStringLiteral("Omit Frame"), this);
    CHKOMIT->setObjectName(QStringLiteral("CHKOMIT"));
    CHKSIZE = new QCheckBox(QStringLiteral("Center Frame in Window"), this);
    CHKSIZE->setObjectName(QStringLiteral("CHKSIZE"));
    CHKSIZE->setToolTip(QStringLiteral("Center Picture in Window"));

    Image1 = new SlideCanvas(QStringLiteral("Image1"), this);
    Image1->setMinimumSize(240, 180);
    // The canvas has no handlers of its own for input, so this window watches its events through a
    // filter.
    Image1->installEventFilter(this);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->header()->hide();
    TreeView1->setAcceptDrops(true);
    // Mouse and drag events of a scroll area arrive at its viewport, so a filter on the tree
    // itself would miss them.
    TreeView1->viewport()->installEventFilter(this);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    // A hidden widget takes no room in its layout, so the tree has the full height until the label
    // is shown.
    Label3->hide();

    auto *commands = new QHBoxLayout;
    for (QWidget *w :
         {SlideNewBtn, SlideOpenBtn, SlideSaveBtn, SlideRunBtn, SlideAutoBtn, SlideExportBtn, SlideHelpBtn})
        commands->addWidget(w);
    // The stretch takes up the spare width and keeps the buttons together at the left.
    commands->addStretch(1);
    auto *listButtons = new QHBoxLayout;
    for (QWidget *w : {SSAddFileBtn, SSAddAllBtn, SSDelFileBtn, SSDelAllBtn, SSUpBtn, SSDownBtn})
        listButtons->addWidget(w);
    listButtons->addStretch(1);
    auto *left = new QVBoxLayout;
    left->addLayout(listButtons);
    // With a stretch of 1 against the label's 0, the tree takes the spare height.
    left->addWidget(TreeView1, 1);
    left->addWidget(Label3);

    // Column 0 holds the captions, column 1 the controls and column 2 the colour boxes that belong
    // to them.
    auto *look = new QGridLayout;
    look->addWidget(new QLabel(QStringLiteral("Picture"), this), 0, 0);
    look->addWidget(CMBSSTIME, 0, 1);
    look->addWidget(new QLabel(QStringLiteral("Transition"), this), 1, 0);
    look->addWidget(CMBTRTIME, 1, 1);
    look->addWidget(new QLabel(QStringLiteral("Frame"), this), 2, 0);
    look->addWidget(SSFrameScroll, 2, 1);
    look->addWidget(SSText0, 2, 2);
    look->addWidget(new QLabel(QStringLiteral("Border"), this), 3, 0);
    look->addWidget(SSWinScroll, 3, 1);
    look->addWidget(SSText4, 3, 2);
    look->addWidget(new QLabel(QStringLiteral("Background"), this), 4, 0);
    auto *backgrounds = new QHBoxLayout;
    backgrounds->addWidget(SSText1);
    backgrounds->addWidget(SSText3);
    backgrounds->addStretch(1);
    // The two background colours share one row of their own, which spans columns 1 and 2.
    look->addLayout(backgrounds, 4, 1, 1, 2);
    look->addWidget(CHKOMIT, 5, 0, 1, 2);
    look->addWidget(CHKSIZE, 6, 0, 1, 3);

    auto *previewButtons = new QHBoxLayout;
    previewButtons->addWidget(SlideVwOpenBtn);
    previewButtons->addWidget(SlideViewBtn);
    previewButtons->addStretch(1);
    auto *middle = new QVBoxLayout;
    middle->addLayout(look);
    middle->addWidget(RDEFFECT);
    middle->addWidget(RDWINDOW);
    middle->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addWidget(ListBox1, 1);
    right->addLayout(previewButtons);
    right->addWidget(Image1, 1);

    auto *columns = new QHBoxLayout;
    // The widths are shared 3 : 2 : 3, so 800 pixels give about 300, 200 and 300 before spacing
    // and minimum sizes.
    columns->addLayout(left, 3);
    columns->addLayout(middle, 2);
    columns->addLayout(right, 3);
    auto *all = new QVBoxLayout(this);
    all->addLayout(commands);
    all->addLayout(columns, 1);

    // The timer is set up but not started here. At 15 ms it ticks about 66 times a second; the
    // precise type is asked for because Qt's default coarse timers may drift by 5 per cent.
    m_previewTimer = new QTimer(this);
    m_previewTimer->setInterval(15);
    m_previewTimer->setTimerType(Qt::PreciseTimer);
    connect(m_previewTimer, &QTimer::timeout, this, &TMDIChild4::previewFrame);
}

// Connects the buttons to their actions and the setting controls to the values they edit. It runs
// once, after buildControls(); a second run would make each click act twice. Controls whose
// signals also fire on changes made by code call their handlers during showSettings() too.
void TMDIChild4::connectControls()
{
    connect(SlideNewBtn, &QPushButton::clicked, this, &TMDIChild4::clearShow);
    // Deleting all files is the same action as starting a new show.
    connect(SSDelAllBtn, &QPushButton::clicked, this, &TMDIChild4::clearShow);
    connect(SlideOpenBtn, &QPushButton::clicked, this, &TMDIChild4::SlideOpenBtnClick);
    connect(SlideSaveBtn, &QPushButton::clicked, this, &TMDIChild4::WriteSlideShow);
    connect(SlideRunBtn, &QPushButton::clicked, this, &TMDIChild4::SlideRunBtnClick);
    connect(SlideAutoBtn, &QPushButton::clicked, this, &TMDIChild4::SlideAutoBtnClick);
    connect(SlideExportBtn, &QPushButton::clicked, this, &TMDIChild4::SlideExportBtnClick);
    connect(SlideHelpBtn, &QPushButton::clicked, this,
            [] { requestHelp(QStringLiteral("selecting picture files for the slide show.htm")); });
    connect(SSAddFileBtn, &QPushButton::clicked, this, &TMDIChild4::SSAddFileBtnClick);
    connect(SSAddAllBtn, &QPushButton::clicked, this, &TMDIChild4::SSAddAllBtnClick);
    connect(SSDelFileBtn, &QPushButton::clicked, this, [this] {
        QTreeWidgetItem *file = selectedFile();
        if (!file)
            return;
        // Deleting a tree item also takes it out of its tree, so no separate removal is needed.
        // The pointer must not be used afterwards.
        delete file;
        picturesHeading()->setExpanded(true);
        audioHeading()->setExpanded(true);
    });
    // The argument is the direction in the list: -1 towards the top, 1 towards the end.
    connect(SSUpBtn, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(SSDownBtn, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(SlideVwOpenBtn, &QPushButton::clicked, this, &TMDIChild4::SlideVwOpenBtnClick);
    connect(SlideViewBtn, &QPushButton::clicked, this, &TMDIChild4::SlideViewBtnClick);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // The headings are top-level items without a parent, so a double click on one opens
        // nothing; a file's item has its heading as parent.
        if (item && item->parent())
            OpenImage1(item->text(0));
    });

    // Index 0 is "1 Second", hence the + 1. The signal also fires when code changes the index.
    connect(CMBSSTIME, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_settings.PictureSecs = i + 1; });
    connect(CMBTRTIME, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_settings.TransitionSecs = i + 1; });
    // idClicked comes from a click and not from setChecked(), so showSettings() can check a button
    // without running this.
    connect(EffectButtons, &QButtonGroup::idClicked, this, [this](int id) { m_settings.EffectMode = id; });
    // The window's size is kept in Globals().Slides and not in m_settings, so this handler needs
    // nothing from the editor.
    connect(WindowButtons, &QButtonGroup::idClicked, this,
            [](int id) { Globals().Slides.ScreenPercent = id; });
    // itemClicked is not sent by setCurrentRow(), so highlighting a row from code does not count
    // as choosing a transition.
    connect(ListBox1, &QListWidget::itemClicked, this, [this] {
        if (ListBox1->currentRow() >= 0)
            m_settings.TransitionNo = ListBox1->currentRow();
    });
    // The width is stored and also shown as a number in the colour box beside the bar. A bar sends
    // valueChanged only when its value really changes.
    connect(SSFrameScroll, &QScrollBar::valueChanged, this, [this](int v) {
        m_settings.FrameWidth = v;
        SSText0->setNum(v);
    });
    connect(SSWinScroll, &QScrollBar::valueChanged, this, [this](int v) {
        m_settings.BorderWidth = v;
        SSText4->setNum(v);
    });
    connect(SSText0, &ShowColorBox::colorChosen, this, [this](int c) { m_settings.FrameColor = c; });
    connect(SSText1, &ShowColorBox::colorChosen, this, [this](int c) { m_settings.BackFromColor = c; });
    connect(SSText3, &ShowColorBox::colorChosen, this, [this](int c) { m_settings.BackToColor = c; });
    connect(SSText4, &ShowColorBox::colorChosen, this, [this](int c) { m_settings.BorderColor = c; });
    connect(CHKOMIT, &QCheckBox::toggled, this, [this](bool on) { m_settings.OmitFrame = on; });
    // Centring is shared state like the screen percentage. toggled also fires on setChecked(), but
    // showSettings() passes the value already held there, so nothing changes.
    connect(CHKSIZE, &QCheckBox::toggled, this, [](bool on) { Globals().Slides.CenterWindow = on; });
}

// Fills the controls from m_settings and Globals().Slides. Many setters here run the handlers from
// connectControls(), so all values are read from the copy `s` and not from m_settings, which may
// change on the way.
void TMDIChild4::showSettings()
{
    const TGlobals &g = Globals();
    const ShowSettings s = m_settings; // the controls' signals write back what they show
    // The clamp keeps the index within the 30 entries: 0 seconds shows the first one and 45
    // seconds the last.
    CMBSSTIME->setCurrentIndex(std::clamp(s.PictureSecs, 1, 30) - 1);
    CMBTRTIME->setCurrentIndex(std::clamp(s.TransitionSecs, 1, 30) - 1);
    SSFrameScroll->setValue(s.FrameWidth);
    // Set directly as well, because a bar already at this value sends no signal. It also shows the
    // true number where the bar stops at its limit: for a width of 25 the bar stands at 20 and the
    // box reads 25.
    SSText0->setNum(s.FrameWidth);
    SSWinScroll->setValue(s.BorderWidth);
    SSText4->setNum(s.BorderWidth);
    SSText0->setColor(s.FrameColor);
    SSText1->setColor(s.BackFromColor);
    SSText3->setColor(s.BackToColor);
    SSText4->setColor(s.BorderColor);
    CHKOMIT->setChecked(s.OmitFrame);
    CHKSIZE->setChecked(g.Slides.CenterWindow);
    // A number outside the list, such as 1000 for none chosen, leaves the highlighted row as it
    // is.
    if (s.TransitionNo >= 0 && s.TransitionNo < ListBox1->count())
        ListBox1->setCurrentRow(s.TransitionNo);
    // button() returns null for an id the group lacks, so an unknown value from a show file leaves
    // the current choice in place.
    if (QAbstractButton *b = WindowButtons->button(g.Slides.ScreenPercent))
        b->setChecked(true);
    if (QAbstractButton *b = EffectButtons->button(s.EffectMode))
        b->setChecked(true);
    // Takes back what the handlers wrote. With PictureSecs 45 the box shows "30 Seconds" and its
    // handler stores 30; this line restores 45, so showing a show does not alter it.
    m_settings = s;
}

// Colours are applied each time the window is shown rather than once in the constructor, so the
// editor picks up the scheme in force at that moment.
void TMDIChild4::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applyScheme(this, {SchemeRow::Main, SchemeRow::List, SchemeRow::Button, SchemeRow::HotKey});
    const TColorScheme &colors = Globals().Colors;
    // The canvas paints its own background, so it is given the two picture colours separately.
    // They run from top to bottom.
    Image1->setBackground(toQColor(colors.PictureColor), toQColor(colors.PictureColorEnd));
}
