#pragma once
// The colour scheme turned into styling. Every window and dialog calls
// applyScheme() when it is shown and names the rows of the scheme it uses;
// nothing else in the program builds colour style sheets.

#include "core/ColorScheme.h"

#include <QString>
#include <initializer_list>

class QWidget;

enum class SchemeRow
{
    Main,    // frame background, side-pane pages and tabs, labels
    Toolbar, // toolbar and menu gradients, menu font
    List,    // folder list, trees, filter boxes
    Display, // text area of the text window
    Thumb,   // thumbnail window
    Dialog,  // dialog background gradient, frame and label text
    Tips,    // tips window
    Picture, // picture view backgrounds
    Button,  // push buttons
    HotKey,  // buttons, tabs and menu items under the pointer
};

// The style sheet for the given rows of a scheme; bold makes the text bold.
QString schemeStyleSheet(const TColorScheme &scheme, std::initializer_list<SchemeRow> rows, bool bold);

// Applies the current scheme (Globals().Colors, Globals().BoldText) to w.
void applyScheme(QWidget *w, std::initializer_list<SchemeRow> rows);

// "#rrggbb" of a stored colour number.
QString cssColor(int stored);
