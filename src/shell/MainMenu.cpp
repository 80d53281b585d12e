/*
 * Builds the menu bar from a constant table and puts standard keys on entries and buttons. The
 * name column becomes the objectName and the key in TMainCommands, through which bindStandardKeys
 * and the toolbar's drop-down buttons find their targets. The order of calls therefore matters:
 * buildMainMenu first, then buildMainToolbar, which looks up menus, then bindStandardKeys, which
 * needs both actions and buttons. A name that is not found is skipped silently, so a misspelt one
 * shows only as a missing key or drop-down.
 */
#include "MainMenu.h"

#include "ui/StandardKeys.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace {

struct Entry
{
    const char *name; // nullptr for a separator
    const char *caption;
};

struct MenuDef
{
    const char *name;
    const char *caption;
    // An initializer_list only refers to its array. Because kMenus is filled in place with nested
    // braces, those arrays live as long as the table; assigning a braced list to a MenuDef later
    // would leave it pointing at a dead temporary.
    std::initializer_list<Entry> entries;
};

// Only the null name marks a separator; the caption is not read when the menu is built.
constexpr Entry sep{nullptr, "-"};

// Table order is menu order. An & makes the letter after it the mnemonic, so "Save &As..." uses
// the A. Entry names must be unique across the menus, as the actions share one hash and a second
// insert would replace the first.
const MenuDef kMenus[] = {
    {"File1",
     "&File",
     {
         {"FileOpenItem1", "&Open Picture, Text or Document"},
         {"FileOpenWithItem1", "Open File with another Program"},
         {"FileInternetItem1", "Open File Located on the Internet"},
         {"FileNewImageItem1", "Create &New Image Background"},
         {"FileCloseItem1", "&Close File"},
         sep,
         {"FindFilesItem1", "Find Files by Type"},
         {"FindNextItem1", "Find Next Folder by Type"},
         sep,
         {"NewFolderItem1", "Create New Folder"},
         sep,
         {"TwainSelectItem1", "Twain Select Source"},
         {"TwainAcquireItem1", "Twain Acquire Files from Camera or Scanner"},
         sep,
         {"CaptureScreenItem1", "Capture Screen"},
         sep,
         {"FileSaveAsItem1", "Save &As..."},
         sep,
         {"RenameFileItem1", "Rename File"},
         {"MoveFileItem1", "Move File"},
         {"DeleteFileItem1", "Delete File"},
         {"ConvertFileItem1", "Convert File to another Type"},
         {"FilePropertiesItem1", "File Properties"},
         sep,
         {"PrinterSetupItem1", "Set Up Printer"},
         {"PrintFileItem1", "Print File"},
         sep,
         {"FileExitItem1", "E&xit"},
     }},
    {"Organize1",
     "&Organize",
     {
         {"CreateAlbumsItem1", "Create Albums and Play Lists"},
         {"PrintAlbumsItem1", "Print Albums and Play Lists"},
         {"SaveAlbumsItem1", "Save Albums and Play Lists"},
         {"RestoreAlbumsItem1", "Restore Albums and Play Lists"},
         sep,
         {"OrganizeDiskItem1", "Organize Entire Disk"},
     }},
    {"Distribution1",
     "&Distribution",
     {
         {"RenameBatchItem1", "Rename a Batch of Files"},
         {"CopyBatchItem1", "Copy a Batch of Files"},
         {"MoveBatchItem1", "Move a Batch of Files"},
         {"ConvertBatchItem1", "Convert a Batch of Files"},
         {"ZipBatchItem1", "Create a Zip File from a Batch of Files"},
         sep,
         {"HTMLPagesItem1", "Create HTML Pages"},
     }},
    {"View1",
     "&View",
     {
         {"ViewThumbsItem1", "View Thumb Nails"},
         {"PicturizeItem1", "Picturize Current Folder"},
         sep,
     }},
    {"EMail1",
     "EMail",
     {
         {"SendEMailItem1", "Send Pictures and Files"},
         {"ReceiveEMailItem1", "Receive EMail"},
         {"AddressBookItem1", "Address Book"},
     }},
    {"SlideShow1",
     "&Slide Show",
     {
         {"RunSlideShowItem1", "Run Slide Show"},
         {"CreateSlideShowItem1", "Create Slide Show"},
         {"RunFolderShowItem1", "Run Slide Show on Current Folder"},
     }},
    {"Utilities1",
     "&Utilities",
     {
         {"SetColorsItem1", "Set Application Colors"},
         {"SetOptionsItem1", "Set Application Options"},
         sep,
         {"FolderListItem1", "Create or Change Folder List"},
     }},
    {"Window1",
     "&Window",
     {
         {"WindowCascadeItem1", "&Cascade"},
         {"WindowTileHorzItem1", "Tile &Horizontally"},
         {"WindowTileVertItem1", "Tile &Vertically"},
         {"WindowMinimizeItem1", "&Minimize All"},
         {"WindowArrangeItem1", "&Arrange All"},
         sep,
     }},
    {"Help1",
     "&Help",
     {
         {"HelpContentsItem1", "Help Table of Contents"},
         {"HelpIndexItem1", "Help Index"},
         sep,
         {"GettingStartedItem1", "Getting Started"},
         {"QuickTipsItem1", "Quick Tips"},
         {"AboutItem1", "&About Lumora"},
     }},
};

} // namespace

void buildMainMenu(QMenuBar *bar, TMainCommands &commands)
{
    bar->setObjectName(QStringLiteral("MainMenu1"));
    for (const MenuDef &def : kMenus) {
        // The table is read as Latin-1, so a UTF-8 character beyond ASCII in a caption would come
        // out as several wrong ones.
        QMenu *menu = bar->addMenu(QString::fromLatin1(def.caption));
        menu->setObjectName(QString::fromLatin1(def.name));
        commands.menus.insert(menu->objectName(), menu);
        for (const Entry &e : def.entries) {
            if (!e.name) {
                menu->addSeparator();
                continue;
            }
            QAction *a = menu->addAction(QString::fromLatin1(e.caption));
            a->setObjectName(QString::fromLatin1(e.name));
            // A disabled action also ignores its shortcut, so the keys set by bindStandardKeys
            // work only once the entry is enabled.
            a->setEnabled(false);
            commands.actions.insert(a->objectName(), a);
        }
    }
}

// Two enabled holders of one key in the same window make it ambiguous and neither is triggered, so
// a key belongs to one entry or one button, not both. Shift+Tab reaches Qt as Backtab, hence
// Key_Backtab rather than Key_Tab for TPrevBtn.
void bindStandardKeys(TMainCommands &commands)
{
    // The platform's bindings first, so the menu shows the usual key; the
    // keys every desktop knows are added where the platform lacks them.
    const std::pair<const char *, QList<QKeySequence>> entries[] = {
        {"FileOpenItem1", standardKeys(QKeySequence::Open, {QKeySequence(Qt::CTRL | Qt::Key_O)})},
        {"FileSaveAsItem1",
         standardKeys(QKeySequence::SaveAs, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)})},
        {"FileCloseItem1", standardKeys(QKeySequence::Close, {QKeySequence(Qt::CTRL | Qt::Key_W)})},
        {"DeleteFileItem1", standardKeys(QKeySequence::Delete)},
        {"HelpContentsItem1", standardKeys(QKeySequence::HelpContents, {QKeySequence(Qt::Key_F1)})},
    };
    // setShortcuts replaces the whole list, so a second call does not pile up keys.
    for (const auto &[name, sequences] : entries)
        if (QAction *a = commands.actions.value(QString::fromLatin1(name)))
            a->setShortcuts(sequences);
    // Buttons without a menu entry: the save button is the plain save, and
    // the window buttons go through the child windows.
    const std::pair<const char *, QKeySequence> buttons[] = {
        {"TSaveBtn", QKeySequence(QKeySequence::Save)},
        {"TNextBtn", QKeySequence(Qt::CTRL | Qt::Key_Tab)},
        {"TPrevBtn", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)},
    };
    // A QToolButton holds one sequence, unlike an action; where the platform has several for Save,
    // only its primary one is used.
    for (const auto &[name, sequence] : buttons)
        if (QToolButton *b = commands.buttons.value(QString::fromLatin1(name)))
            b->setShortcut(sequence);
}
