/*
 * Creates the toolbar buttons from a constant table, in table order, and adds the window box at
 * the end. The buttons start disabled and are registered in commands.buttons by objectName, where
 * bindStandardKeys finds them. Three of them share a QMenu with the menu bar, so buildMainMenu has
 * to fill commands.menus before this runs.
 */
#include "MainMenu.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

struct ButtonDef
{
    const char *name;
    const char *caption; // shown under the icon; empty for icon-only buttons
    const char *hint;    // "short|long": tooltip, then status-bar text
    QStyle::StandardPixmap icon;
    const char *dropDown; // objectName of the menu it drops down, or nullptr
};

// The drop-down names have to match names in the menu table exactly: Distribution1, Organize1 and
// SlideShow1.
const ButtonDef kButtons[] = {
    {"TFindBtn", "Find", "Find Files of different types", QStyle::SP_FileDialogContentsView, nullptr},
    {"TFindNxtBtn", "Next", "Find Next Folder with Files of that Filter", QStyle::SP_ArrowForward, nullptr},
    {"TThumbsBtn", "Thumbs", "View ThumbNails of Current Folder", QStyle::SP_FileDialogListView, nullptr},
    {"TDistrBtn", "Copy Files", "Copy, Rename, Move, Delete Batch of Files", QStyle::SP_DirLinkIcon,
     "Distribution1"},
    {"TOrganizeBtn", "Favorites", "Organize Files by Play Lists and Photo Albums", QStyle::SP_DirHomeIcon,
     "Organize1"},
    {"TOpenBtn", "", "Open|Open a file", QStyle::SP_DialogOpenButton, nullptr},
    {"TSaveBtn", "", "Save|Save current file", QStyle::SP_DialogSaveButton, nullptr},
    {"TPrintBtn", "", "Print Current File", QStyle::SP_FileIcon, nullptr},
    {"TEMailBtn", "", "Email Current File or Add to Email List", QStyle::SP_MessageBoxInformation, nullptr},
    {"TCloseBtn", "", "Close current File Window", QStyle::SP_DialogCloseButton, nullptr},
    {"TPrevBtn", "", "Go to the Previous Window", QStyle::SP_ArrowLeft, nullptr},
    {"TNextBtn", "", "Go to the Next Window", QStyle::SP_ArrowRight, nullptr},
    {"TSlideBtn", "Slide Show", "Create and Play Slide Show", QStyle::SP_MediaPlay, "SlideShow1"},
    {"TURLBtn", "", "Get Pictures and Multimedia on the Internet", QStyle::SP_DriveNetIcon, nullptr},
    {"TTwainBtn", "", "Acquire Pictures from Digital Camera or Scanner", QStyle::SP_DriveCDIcon, nullptr},
    {"TColorBtn", "", "Set Application Colors", QStyle::SP_DesktopIcon, nullptr},
    {"TPrgOptBtn", "", "Set Application Options", QStyle::SP_FileDialogDetailedView, nullptr},
    {"THelpBtn", "", "Lumora Help Table of Contents", QStyle::SP_DialogHelpButton, nullptr},
};

} // namespace

void buildMainToolbar(QToolBar *toolbar, TMainCommands &commands)
{
    toolbar->setObjectName(QStringLiteral("AdvToolBar1"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The icons are fetched once from the style in force now; a later change of style leaves them
    // as they are.
    QStyle *style = QApplication::style();
    for (const ButtonDef &def : kButtons) {
        auto *b = new QToolButton(toolbar);
        b->setObjectName(QString::fromLatin1(def.name));
        b->setIcon(style->standardIcon(def.icon));
        const QString caption = QString::fromLatin1(def.caption);
        b->setText(caption);
        b->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
        // "Open|Open a file" gives the tooltip "Open" and the status text "Open a file". Without a
        // bar the split yields one part, which is both first and last, so "Print Current File"
        // serves as both.
        const QStringList hint = QString::fromLatin1(def.hint).split(QLatin1Char('|'));
        b->setToolTip(hint.first());
        b->setStatusTip(hint.last());
        if (def.dropDown) {
            if (QMenu *menu = commands.menus.value(QString::fromLatin1(def.dropDown))) {
                // The button does not take ownership: this is the same menu object as in the menu
                // bar, so enabling an entry shows in both places.
                b->setMenu(menu);
                // The arrow part opens the menu, while the rest of the button still emits clicked.
                b->setPopupMode(QToolButton::MenuButtonPopup);
            }
        }
        b->setEnabled(false);
        toolbar->addWidget(b);
        commands.buttons.insert(b->objectName(), b);
    }
    commands.TCMBWIN = new QComboBox(toolbar);
    commands.TCMBWIN->setObjectName(QStringLiteral("TCMBWIN"));
    commands.TCMBWIN->setToolTip(QStringLiteral("Select Picture From List"));
    commands.TCMBWIN->setMinimumContentsLength(40);
    // Keeps the width at about 40 characters however long the entries are; sizing to the contents
    // would let a long path widen the box.
    commands.TCMBWIN->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    toolbar->addWidget(commands.TCMBWIN);
}
