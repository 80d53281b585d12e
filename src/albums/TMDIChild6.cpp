// The album editor's window: its controls, the panel, the commands of its
// buttons and keys, drops, and saving when it closes or loses activation.
#include "TMDIChild6.h"

#include "core/AppPaths.h"
#include "core/Globals.h"
#include "ui/HelpRequests.h"
#include "ui/KindIcons.h"
#include "ui/MessageBoxes.h"
#include "ui/PushButton.h"
#include "ui/SchemeStyle.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// One button of the column at the right edge. buildControls makes the button from the row and
// stores it in the window's field; what a click does is connected separately in wireControls.
struct ButtonEntry
{
    // A pointer to a field of the window, not to a button: it is applied to `this` when the button
    // is made, so the table can be constant.
    QToolButton *TMDIChild6::*member;
    const char *name;
    const char *hint;
    const char *theme; // the desktop's icon
    QStyle::StandardPixmap fallback;
};

// The order of the rows is the order of the buttons from top to bottom. A new button needs a field
// in the class, a row here and a connection in wireControls.
const ButtonEntry buttonTable[] = {
    {&TMDIChild6::NewListBtn, "NewListBtn", "Create New Photo Album, Video PlayList or Music PlayList",
     "document-new", QStyle::SP_FileIcon},
    {&TMDIChild6::ORViewBtn, "ORViewBtn", "View Photo Albums as ThumbNails", "view-preview",
     QStyle::SP_FileDialogContentsView},
    {&TMDIChild6::ORPrintBtn, "ORPrintBtn", "Print All Photo Albums and Lists", "document-print",
     QStyle::SP_DialogSaveButton},
    {&TMDIChild6::ORBackRestBtn, "ORBackRestBtn", "Save Lists and Show Backup or Restore File Organizer.",
     "document-save", QStyle::SP_DriveHDIcon},
    {&TMDIChild6::ORAutoBtn, "ORAutoBtn", "Toggle between automatic and manual Selection",
     "dialog-information", QStyle::SP_MessageBoxInformation},
    {&TMDIChild6::ORAddBtn, "ORAddBtn", "Select Highlighted File for Organizer", "list-add",
     QStyle::SP_ArrowRight},
    {&TMDIChild6::ORAddAll, "ORAddAll", "Select all Pictures and Audio Files for Organizer in Open Folder",
     "folder-open", QStyle::SP_DirOpenIcon},
    {&TMDIChild6::ORDelFileBtn, "ORDelFileBtn", "Delete Selected File from Organizer", "list-remove",
     QStyle::SP_TrashIcon},
    {&TMDIChild6::ORDelAllBtn, "ORDelAllBtn", "Delete All Selected Files from the Organizer", "edit-delete",
     QStyle::SP_DialogDiscardButton},
    {&TMDIChild6::ORUpBtn, "ORUpBtn", "Move Selected or Highlighted File Up one Position", "go-up",
     QStyle::SP_ArrowUp},
    {&TMDIChild6::ORDownBtn, "ORDownBtn", "Move Selected or Highlighted File Down one Position", "go-down",
     QStyle::SP_ArrowDown},
    {&TMDIChild6::ORRunBtn, "ORRunBtn", "Run Play List", "media-playback-start", QStyle::SP_MediaPlay},
};

QLabel *panelLabel(const char *text, QWidget *parent)
{
    auto *label = new QLabel(QString::fromLatin1(text), parent);
    return label;
}

} // namespace

// The order in the body matters: buildControls takes the category icons from m_images, and
// wireControls connects the controls that buildControls made. The store is not read here but at
// the first show.
TMDIChild6::TMDIChild6(const QString &appFolder, TAlbumEditorHooks hooks, QWidget *parent)
    : QWidget(parent), m_appFolder(appFolder), m_hooks(std::move(hooks)), m_icons([this](const QIcon &icon) {
          // Adds an icon to m_images and returns its position. The stock images take positions 0
          // to 3, so the first icon added after them gets 4.
          m_images << icon;
          return int(m_images.size()) - 1;
      })
{
    setObjectName(QStringLiteral("TMDIChild6"));
    setWindowTitle(QString::fromLatin1(Caption));
    // The stock images: a list, then the three categories.
    m_images = {kindIcon(6), kindIcon(1), kindIcon(2), kindIcon(3)};
    buildControls();
    wireControls();
    Globals().OrganizerOpen = true;
}

// Clears both flags again for a window destroyed without a close event. The flag is written
// directly rather than through setAutoAdd, so no signal is sent during destruction.
TMDIChild6::~TMDIChild6()
{
    TGlobals &g = Globals();
    g.OrganizerOpen = false;
    g.OrganizerAutoAdd = false;
}

// Makes the controls and layouts and adds the category nodes, but connects no signals, so nothing
// done here runs a command.
void TMDIChild6::buildControls()
{
    Label10 = new QLabel(this);
    Label10->setObjectName(QStringLiteral("Label10"));
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setUniformRowHeights(true);
    TreeView1->setAcceptDrops(true);
    TreeView1->viewport()->setAcceptDrops(true);
    // Drops are handled in eventFilter, which passes no position on, so a marker between rows
    // would promise a place that is not used.
    TreeView1->setDropIndicatorShown(false);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(2);
    for (const ButtonEntry &e : buttonTable) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(e.name));
        b->setToolTip(QString::fromLatin1(e.hint));
        // The desktop theme's icon is preferred; the style's standard one is used where the theme
        // has none.
        b->setIcon(QIcon::fromTheme(QString::fromLatin1(e.theme), style()->standardIcon(e.fallback)));
        b->setIconSize(QSize(24, 24));
        b->setAutoRaise(true);
        buttons->addWidget(b);
        this->*(e.member) = b;
    }
    // Checkable so that it can show the mode; setAutoAdd sets the check mark from the global flag
    // after each click.
    ORAutoBtn->setCheckable(true);
    buttons->addStretch();

    Frame2 = new QGroupBox(QStringLiteral(" Create Photo Album or Media Play List - Click New Button, Enter "
                                          "Information, Click Save Button. "),
                           this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *form = new QFormLayout;
    ORText1 = new QLineEdit(Frame2);
    ORText1->setObjectName(QStringLiteral("ORText1"));
    ORText1->setToolTip(QStringLiteral("Enter Name of Album or Play List"));
    ORText2 = new QLineEdit(Frame2);
    ORText2->setObjectName(QStringLiteral("ORText2"));
    ORText2->setToolTip(QStringLiteral("Double Click to Find Icon Path or Location"));
    ORText3 = new QLineEdit(Frame2);
    ORText3->setObjectName(QStringLiteral("ORText3"));
    ORLabel2 = panelLabel("Icon Path:", Frame2);
    ORLabel2->setObjectName(QStringLiteral("ORLabel2"));
    form->addRow(panelLabel("Name:", Frame2), ORText1);
    form->addRow(ORLabel2, ORText2);
    form->addRow(panelLabel("Description:", Frame2), ORText3);

    RDORGN = new QGroupBox(QStringLiteral(" Organize Pictures, Videos, and Music "), Frame2);
    RDORGN->setObjectName(QStringLiteral("RDORGN"));
    RDORGNItems = new QButtonGroup(RDORGN);
    auto *radios = new QVBoxLayout(RDORGN);
    // The button id is the index in AlbumCategories, and the tree's top nodes are added in the
    // same order below. Id 1 is therefore the second radio button and the second category node.
    for (int i = 0; i < int(AlbumCategories.size()); ++i) {
        auto *r = new QRadioButton(QString::fromLatin1(AlbumCategories[i].text), RDORGN);
        r->setObjectName(QStringLiteral("RDORGN%1").arg(i));
        // The filter sees focus reaching a category, which starts a new list just as a click on
        // one does.
        r->installEventFilter(this);
        RDORGNItems->addButton(r, i);
        radios->addWidget(r);
    }
    RDORGNItems->button(0)->setChecked(true);

    ORAdd = pushButton(Frame2, "ORAdd", "New", "");
    ORSaveBtn = pushButton(Frame2, "ORSaveBtn", "Save", "");
    ORHelpBtn = pushButton(Frame2, "ORHelpBtn", "Help", "");
    ORExitBtn = pushButton(Frame2, "ORExitBtn", "Exit", "");
    auto *panelButtons = new QHBoxLayout;
    for (QPushButton *b : {ORAdd, ORSaveBtn, ORHelpBtn, ORExitBtn})
        panelButtons->addWidget(b);
    auto *panel = new QVBoxLayout(Frame2);
    panel->addLayout(form);
    panel->addWidget(RDORGN);
    panel->addLayout(panelButtons);
    panel->addStretch();

    // The tree and the panel share the width left of the button column; the
    // tree takes all of it while the panel is hidden.
    auto *work = new QHBoxLayout;
    // The panel's long caption would otherwise claim the width the tree needs.
    Frame2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // With the Ignored policy the layout no longer asks for the caption's width, so this minimum
    // keeps the panel usable.
    Frame2->setMinimumWidth(320);
    TreeView1->setMinimumWidth(240);
    // The stretch factors share the width 3 to 2: about 1000 pixels give the tree 600 and the
    // panel 400.
    work->addWidget(TreeView1, 3);
    work->addWidget(Frame2, 2);
    auto *body = new QHBoxLayout;
    body->addLayout(work, 1);
    body->addLayout(buttons);
    auto *top = new QVBoxLayout(this);
    top->addWidget(Label10);
    top->addLayout(body, 1);

    for (int c = 0; c < int(AlbumCategories.size()); ++c) {
        auto *node = new QTreeWidgetItem(TreeView1, {QString::fromLatin1(AlbumCategories[c].text)});
        node->setIcon(0, m_images[AlbumCategories[c].stockImage]);
    }
    resize(720, 480);
}

// Connects the controls to their commands and installs this window as event filter where a signal
// is not enough: keys on the tree, drops on its viewport, and focus and double clicks in the
// panel's fields.
void TMDIChild6::wireControls()
{
    connect(NewListBtn, &QToolButton::clicked, this, &TMDIChild6::NewListBtnClick);
    connect(ORViewBtn, &QToolButton::clicked, this, &TMDIChild6::ORViewBtnClick);
    connect(ORPrintBtn, &QToolButton::clicked, this, [this] {
        SaveIfModified();
        emit printRequested();
    });
    // Saves even when nothing is marked as modified, and goes on only if that succeeded: a backup
    // copies the files on disk, so they must hold what the tree shows. Printing, above, does not
    // depend on the result of its save.
    connect(ORBackRestBtn, &QToolButton::clicked, this, [this] {
        if (SaveOrganizer())
            emit backupRequested();
    });
    connect(ORAutoBtn, &QToolButton::clicked, this, &TMDIChild6::ORAutoBtnClick);
    connect(ORAddBtn, &QToolButton::clicked, this, &TMDIChild6::ORAddSource);
    connect(ORAddAll, &QToolButton::clicked, this, &TMDIChild6::ORAddAllClick);
    connect(ORDelFileBtn, &QToolButton::clicked, this, &TMDIChild6::ORDelFileBtnClick);
    connect(ORDelAllBtn, &QToolButton::clicked, this, &TMDIChild6::ORDelAllBtnClick);
    connect(ORUpBtn, &QToolButton::clicked, this, &TMDIChild6::ORUpBtnClick);
    connect(ORDownBtn, &QToolButton::clicked, this, &TMDIChild6::ORDownBtnClick);
    connect(ORRunBtn, &QToolButton::clicked, this, &TMDIChild6::ORRunBtnClick);

    // The node is null when the tree loses its current item, for instance when it is cleared.
    // m_quiet mutes this path only, not the click below.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        if (!m_quiet && node)
            NodeClicked(node);
    });
    // A click on the node that is already current changes no selection and is noticed only here. A
    // click on another node arrives through both connections, so NodeClicked must bear running
    // twice for it.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { NodeClicked(node); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) {
        // Only nodes at level 2 stand for a file; a double click on a category or a list opens
        // nothing.
        if (levelOf(node) != 2)
            return;
        const QString path = recordOf(node).Path;
        // Set before the signal, so that receivers already find the new file in the globals.
        Globals().CurrentFile = path;
        emit openFileRequested(path);
    });
    TreeView1->installEventFilter(this);
    TreeView1->viewport()->installEventFilter(this);
    ORText1->installEventFilter(this);
    ORText2->installEventFilter(this);

    // Empties the fields for a new list. The chosen category stays as it is.
    connect(ORAdd, &QPushButton::clicked, this, [this] {
        EditMode = 0;
        ORText1->clear();
        ORText2->clear();
        ORText3->clear();
        ORText1->setFocus();
    });
    connect(ORSaveBtn, &QPushButton::clicked, this, &TMDIChild6::ORSaveBtnClick);
    connect(ORText3, &QLineEdit::returnPressed, this, &TMDIChild6::ORSaveBtnClick);
    connect(ORHelpBtn, &QPushButton::clicked, this,
            [] { requestHelp(QStringLiteral("Organizing Files in Lumora.htm")); });
    // Hides the panel only; the editor stays open and NewListBtnClick shows the panel again.
    connect(ORExitBtn, &QPushButton::clicked, Frame2, &QWidget::hide);
    connect(RDORGNItems, &QButtonGroup::idClicked, this, [this] { EditMode = 0; });
}

// checkedId is -1 when no button is checked; that counts as the first category, 0.
int TMDIChild6::categoryOfPanel() const
{
    return std::max(0, RDORGNItems->checkedId());
}

// An id without a button leaves the choice alone. setChecked does not send idClicked, so choosing
// the category from code does not reset EditMode as a user's click does.
void TMDIChild6::setPanelCategory(int category)
{
    if (QAbstractButton *b = RDORGNItems->button(category))
        b->setChecked(true);
}

// Does nothing while m_adding is set; otherwise pending changes are saved before the panel opens.
void TMDIChild6::NewListBtnClick()
{
    if (m_adding)
        return;
    SaveIfModified();
    Frame2->show();
    // The focus event this causes passes through eventFilter, which sets EditMode to 0; the method
    // does not do so itself.
    ORText1->setFocus();
}

// The global flag decides the new state, not the button's check mark, which the click has already
// flipped.
void TMDIChild6::ORAutoBtnClick()
{
    setAutoAdd(!Globals().OrganizerAutoAdd);
    SaveIfModified();
}

// Keeps the global flag, the button and the listeners of autoAddChanged in step, so the mode is
// switched through here while the window lives. The signal goes out last, when flag and button
// already agree.
void TMDIChild6::setAutoAdd(bool on)
{
    Globals().OrganizerAutoAdd = on;
    ORAutoBtn->setChecked(on);
    // The bulb shows the mode; without the shipped picture the button's
    // checked state still does.
    const QString bulb = AppPaths::findShipped(m_appFolder, on ? QStringLiteral("Bmps/BulbOn.Bmp")
                                                               : QStringLiteral("Bmps/BulbOff.Bmp"));
    if (const QPixmap picture(bulb); !bulb.isEmpty() && !picture.isNull())
        ORAutoBtn->setIcon(QIcon(picture));
    emit autoAddChanged(on);
}

// Used wherever the user may be leaving the editor. Without the m_loaded test, a window closed
// before its first show would save a tree holding nothing but the categories over the stored
// lists.
void TMDIChild6::SaveIfModified()
{
    if (Modified && m_loaded)
        SaveOrganizer();
}

// The first show loads the store and finishes the setup. Later shows stop at m_loaded, so edits in
// the tree are not replaced and the frame is not connected twice.
void TMDIChild6::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_loaded)
        return;
    LoadOrganizer();
    applyScheme(this, {SchemeRow::Main, SchemeRow::List, SchemeRow::Dialog, SchemeRow::Button});
    Globals().TipsMode = 79;
    if (Globals().ShowStartTips)
        emit tipsRequested(79);
    // Inside the main window the frame is what gains and loses activation.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        connect(frame, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates before, Qt::WindowStates now) {
                    // Only the loss of activation counts: going from active to active and
                    // maximized saves nothing, while going from active to inactive does.
                    if ((before & Qt::WindowActive) && !(now & Qt::WindowActive))
                        SaveIfModified();
                });
}

// Covers the editor as a window of its own. Inside an MDI frame isWindow is false, and the
// connection made in showEvent does this work.
void TMDIChild6::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isWindow() && !isActiveWindow())
        SaveIfModified();
}

// Switches automatic adding off through setAutoAdd, so that the button and the listeners learn of
// it too. The open flag is cleared here because a closed window may live on without being
// destroyed.
void TMDIChild6::closeEvent(QCloseEvent *e)
{
    SaveIfModified();
    if (Globals().OrganizerAutoAdd)
        setAutoAdd(false);
    Globals().OrganizerOpen = false;
    e->accept();
}

// Handles the events of the tree, its viewport, the name and icon fields and the category buttons.
// Returning true keeps an event from the control itself; focus events are only observed and go on
// to it.
bool TMDIChild6::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn) {
        // Going to the name or the category starts a new list; the window
        // coming to the front does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus that returns because the window was activated or a popup menu closed is no choice
        // of the user and must not turn an edit into a new list.
        const bool byUser = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        // The category buttons are recognised by their type, which works because no other radio
        // button has this filter.
        if (byUser && (watched == ORText1 || qobject_cast<QRadioButton *>(watched)))
            EditMode = 0;
    } else if (type == QEvent::MouseButtonDblClick && watched == ORText2) {
        QFileDialog dialog(this, QStringLiteral("Open"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(QStringLiteral("Bitmaps or Icons (*.Bmp *.bmp *.BMP *.Ico *.ico *.ICO)"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            ORText2->setText(dialog.selectedFiles().constFirst());
        // Taken even when the dialog was cancelled, so the field does not also select a word; its
        // text then stays as it was.
        return true;
    } else if (type == QEvent::KeyPress && watched == TreeView1 &&
               static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        QTreeWidgetItem *node = TreeView1->currentItem();
        // Level 0 holds the fixed categories, which cannot be deleted.
        if (node && levelOf(node) > 0 &&
            Msg::askYesNo(this,
                          QStringLiteral("Do You want to Delete the File from the Organizer Play Lists - ") +
                              node->text(0) + QStringLiteral("?"))) {
            // Deleting the item takes it out of the tree together with its children, so deleting a
            // list also removes its entries.
            delete node;
            // The deletion reaches the disk at the next SaveIfModified, for instance when the
            // window loses activation.
            Modified = true;
        }
        return true;
    } else if (watched == TreeView1->viewport() &&
               (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)) {
        // Drag enter and drag move events derive from QDropEvent, so one cast serves all three
        // types.
        auto *drop = static_cast<QDropEvent *>(event);
        // From the side pane's lists and trees, or files from the desktop.
        const bool fromPane = drop->source() && drop->source() != TreeView1;
        // A drag from another program has no source widget. One that began in this tree has the
        // tree as its source and fits neither case, so it is refused.
        const bool fromDesktop = !drop->source() && drop->mimeData()->hasUrls();
        if (!fromPane && !fromDesktop) {
            // Refused but still reported as handled, or the tree's own drop code would get the
            // event.
            drop->ignore();
            return true;
        }
        // Forces a copy, so a source that offers a move is not told to remove what was dragged.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // Enter and move are only accepted, without which no drop would follow; files are added at
        // the drop itself.
        if (type == QEvent::Drop) {
            // A drop from the pane runs the same command as the Add button and passes no data from
            // the drag, while desktop files come from the URLs of the drop.
            if (fromPane)
                ORAddSource();
            else
                addDroppedUrls(drop->mimeData()->urls());
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
