#pragma once
// The main window's menu bar and toolbar, built from tables so the entries
// keep their fixed order, captions and hints. Every entry starts disabled;
// the main window enables the ones whose command it binds.

#include <QHash>
#include <QString>

class QAction;
class QComboBox;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;

struct TMainCommands
{
    QHash<QString, QAction *> actions;     // menu entries by objectName
    QHash<QString, QMenu *> menus;         // top-level menus by objectName
    QHash<QString, QToolButton *> buttons; // toolbar buttons by objectName
    QComboBox *TCMBWIN = nullptr;
};

// Fills bar with the main menu (File, Organize, Distribution, View, EMail,
// Slide Show, Utilities, Window, Help).
void buildMainMenu(QMenuBar *bar, TMainCommands &commands);
// Fills toolbar with the buttons and the window box, in order.
void buildMainToolbar(QToolBar *toolbar, TMainCommands &commands);
// The desktop's standard keys on the main window's entries and buttons that
// have one (open, save, close, help, next window ...); captions stay.
void bindStandardKeys(TMainCommands &commands);
