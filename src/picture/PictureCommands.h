#pragma once
// The picture window's commands: every menu entry and toolbar button, where
// each one appears and which command it runs. One QAction per command is
// shared by all the menus that list it; buttons trigger the action of their
// command, so a command is enabled or disabled in one place.

#include <QString>

#include <span>

namespace PictureCommands {

// The menus an entry appears in.
enum Place : unsigned
{
    Edit = 1u << 0,
    View = 1u << 1,
    Image = 1u << 2,
    Color = 1u << 3,
    Draw = 1u << 4,
    Help = 1u << 5,
    ImageProcessing = 1u << 6, // submenu of Image and PopupMenu3
    ImageFilters = 1u << 7,    // submenu of Image; PopupMenu4
    Popup1 = 1u << 8,          // view
    Popup2 = 1u << 9,          // select and copy/paste
    Popup3 = 1u << 10,         // image
    Popup5 = 1u << 11,         // colour
    Popup6 = 1u << 12,         // draw
};

struct Entry
{
    const char *name; // the action's objectName: the command's handler without "Click"
    const char *caption;
    unsigned places;
    bool separatorBefore = false;
    bool checkable = false;
};

struct Button
{
    const char *name;
    const char *caption;
    const char *hint;
    const char *command; // entry name it triggers, or the popup menu it drops down
    int toolbar;         // 1, 2 or 3
};

std::span<const Entry> entries();
std::span<const Button> buttons();

} // namespace PictureCommands
