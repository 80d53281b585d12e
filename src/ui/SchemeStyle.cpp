/*
 * Translates a colour scheme into Qt style sheet text. Each SchemeRow stands for one group of
 * widgets, and rowSheet writes the rules for it from the scheme's colours; schemeStyleSheet joins
 * the rows asked for, and applyScheme puts the result on a widget using the scheme in Globals.
 * Widgets are matched by class or by object name, so the sheet also reaches the children of the
 * widget it is set on.
 */
#include "SchemeStyle.h"

#include "core/Globals.h"

#include <QWidget>

// The result has the form #rrggbb, without alpha, so it can stand anywhere a sheet expects a
// colour.
QString cssColor(int stored)
{
    return toQColor(stored).name();
}

namespace {

// Start to end and back again: the mirrored gradients of pages and dialogs.
QString mirrored(int start, int end)
{
    // The gradient runs from top to bottom, with the start colour at both edges and the end colour
    // in the middle. Each marker is replaced wherever it occurs, which is why two arguments fill
    // three stops.
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:0.5 %2, stop:1 %1)")
        .arg(cssColor(start), cssColor(end));
}

// A disabled caption: the text colour faded towards the middle of the
// gradient behind it. A fixed grey vanished on the grey end of the default
// button gradient.
QString disabledText(int text, int start, int end)
{
    const QColor t = toQColor(text), a = toQColor(start), b = toQColor(end);
    // Three parts text to two parts background, per channel in whole numbers. Black text on a
    // gradient from 255 to 128 has the middle 191 and gives (0 * 3 + 191 * 2) / 5 = 76. As a
    // weighted mean it stays within 0 to 255.
    const auto fade = [](int fore, int back1, int back2) { return (fore * 3 + (back1 + back2) / 2 * 2) / 5; };
    return QColor(fade(t.red(), a.red(), b.red()), fade(t.green(), a.green(), b.green()),
                  fade(t.blue(), a.blue(), b.blue()))
        .name();
}

QString straight(int start, int end)
{
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
        .arg(cssColor(start), cssColor(end));
}

// The markers are numbered per row, so the order of the arguments must follow the numbers used in
// that row's text.
QString rowSheet(const TColorScheme &s, SchemeRow row)
{
    switch (row) {
    case SchemeRow::Main:
        return QStringLiteral("QMainWindow, QMdiArea { background: %1; color: %3; }"
                              "QTabWidget::pane { background: %2; }"
                              "QTabWidget > QWidget, QTabWidget QStackedWidget > QWidget { background: %2; }"
                              "QTabBar::tab { background: %2; color: %3; padding: 3px 8px; }"
                              "QLabel { color: %3; }")
            .arg(cssColor(s.MainColorStart), mirrored(s.MainColorStart, s.MainColorEnd),
                 cssColor(s.MainTextColor));
    case SchemeRow::Toolbar:
        return QStringLiteral(
                   "QToolBar, QStatusBar { background: %1; color: %2; border: none; }" // without a border
                                                                                       // rule the toolbar
                                                                                       // paints its gradient
                                                                                       // black
                   "QToolBar QToolButton { color: %2; }"
                   "QMenuBar { background: %1; color: %2; }"
                   "QMenu { font-family: \"MS Sans Serif\"; font-size: 9pt; color: %2; }"
                   // Commands that cannot be used now must look it: with one
                   // text colour for all, a disabled entry only showed itself
                   // by not answering.
                   "QToolBar QToolButton:disabled, QMenuBar::item:disabled, QMenu::item:disabled "
                   "{ color: %3; }")
            .arg(straight(s.ToolbarColorStart, s.ToolbarColorEnd), cssColor(s.ToolbarTextColor),
                 disabledText(s.ToolbarTextColor, s.ToolbarColorStart, s.ToolbarColorEnd));
    case SchemeRow::List:
        return QStringLiteral("QTreeView, QListView, QTableView, QComboBox, QListWidget, QTreeWidget "
                              "{ background: %1; color: %2; }")
            .arg(cssColor(s.ListColor), cssColor(s.ListTextColor));
    case SchemeRow::Display:
        return QStringLiteral("QTextEdit, QPlainTextEdit, QTextBrowser { background: %1; color: %2; }")
            .arg(cssColor(s.DisplayColor), cssColor(s.DisplayTextColor));
    // This row, Tips and Picture select by object name; a widget renamed elsewhere silently loses
    // these colours.
    case SchemeRow::Thumb:
        // ImageM: the merge dialog's strip of pictures.
        return QStringLiteral("QListView#ThumbnailGrid, QAbstractScrollArea#ThumbnailGrid, QListView#ImageM "
                              "{ background: %1; color: %2; selection-background-color: %3; }")
            .arg(cssColor(s.ThumbColor), cssColor(s.ThumbTextColor), cssColor(s.ThumbSelectColor));
    // The QDialog prefix makes these rules more specific than the plain QLabel rule of Main, so
    // within one sheet dialog labels keep the dialog's text colour whatever the order of the rows.
    case SchemeRow::Dialog:
        // No background rule for check boxes and radio buttons: it would set
        // the palette's Base too, and their indicators are drawn with it.
        return QStringLiteral("QDialog { background: %1; color: %2; }"
                              "QDialog QLabel, QDialog QGroupBox { color: %2; background: transparent; }"
                              "QDialog QCheckBox, QDialog QRadioButton { color: %2; }"
                              "QDialog QTabWidget::pane { background: %1; }")
            .arg(mirrored(s.DialogColorStart, s.DialogColorEnd), cssColor(s.DialogTextColor));
    case SchemeRow::Tips:
        return QStringLiteral("QWidget#TipsFrame { background: %1; } QWidget#TipsFrame QLabel, "
                              "QWidget#TipsFrame QTextBrowser { color: %2; background: transparent; }")
            .arg(mirrored(s.TipsColorStart, s.TipsColorEnd), cssColor(s.TipsTextColor));
    case SchemeRow::Picture:
        return QStringLiteral("QAbstractScrollArea#PictureView { background: %1; }")
            .arg(cssColor(s.PictureColor));
    case SchemeRow::Button:
        return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %2; "
                              "border-radius: 3px; padding: 3px 10px; }"
                              "QPushButton:disabled { color: %3; border-color: %3; }")
            .arg(mirrored(s.ButtonColorStart, s.ButtonColorEnd), cssColor(s.ButtonTextColor),
                 disabledText(s.ButtonTextColor, s.ButtonColorStart, s.ButtonColorEnd));
    // The row's text colour is used for the border only; a caption keeps its own colour while
    // hovered. The border is as wide as the normal one of push buttons, so they do not change size
    // under the mouse.
    case SchemeRow::HotKey:
        return QStringLiteral("QPushButton:hover, QToolButton:hover, QTabBar::tab:hover "
                              "{ background: %1; border: 1px solid %2; }"
                              "QMenu::item:selected, QMenuBar::item:selected { background: %1; }")
            .arg(straight(s.HotKeyColorStart, s.HotKeyColorEnd), cssColor(s.HotKeyTextColor));
    }
    // The switch has no default, so a compiler can warn about a row added without a case; such a
    // row adds no rules.
    return QString();
}

} // namespace

// Rows are joined in the order given, and between equally specific rules the later one wins. No
// rows and no bold give an empty sheet.
QString schemeStyleSheet(const TColorScheme &scheme, std::initializer_list<SchemeRow> rows, bool bold)
{
    QString sheet;
    for (SchemeRow row : rows)
        sheet += rowSheet(scheme, row);
    // No row sets a font weight, so this weakest of selectors is enough to make everything bold.
    if (bold)
        sheet += QStringLiteral("* { font-weight: bold; }");
    return sheet;
}

// Replaces the widget's previous sheet, so all rows it needs must come in one call. Colours are
// read at that moment; after a change of scheme it has to be called again.
void applyScheme(QWidget *w, std::initializer_list<SchemeRow> rows)
{
    w->setStyleSheet(schemeStyleSheet(Globals().Colors, rows, Globals().BoldText));
}
