/*
 * Shows one file or address in a text view or a browser, with its own menu bar. The constructor
 * stores the source and builds both views and the menus, but loads nothing; the first showEvent()
 * decides which view is used, loads the content and announces the file by signals. Find, font and
 * colours act on the text view and keep their settings in Globals(), so windows shown later start
 * with them.
 */
#include "TMDIChild2.h"

#include "DocumentBrowser.h"
#include "OfficeText.h"
#include "TFindText1.h"
#include "TextPane.h"
#include "core/ColorScheme.h"
#include "core/Globals.h"
#include "ui/ChildPlacement.h"
#include "ui/HelpRequests.h"
#include "views/PlainTextView.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// One position for all text windows: "Find Next" in one window goes on from
// where the last search in any of them stopped.
qint64 g_searchPosition = 1;

struct Entry
{
    // Becomes the action's object name, the key command() looks up.
    const char *name;
    // Only the first letter counts: E is Edit, V is View, anything else goes to Help.
    const char *menu;
    const char *caption;
    QKeySequence keys;
};

bool isAddress(const QString &path)
{
    // As the opener decides: an address is fetched by the browser alone.
    return path.left(4) == QLatin1String("http");
}

} // namespace

qint64 TMDIChild2::SearchPosition()
{
    return g_searchPosition;
}

void TMDIChild2::SetSearchPosition(qint64 position)
{
    g_searchPosition = position;
}

TMDIChild2::TMDIChild2(DocumentSource source, QMenu *contextMenu, QWidget *parent)
    : QWidget(parent), m_source(std::move(source))
{
    setObjectName(QStringLiteral("TMDIChild2"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_source.path);
    // Known before the window is first activated, for the status bar.
    const QFileInfo info(m_source.path);
    // Zero stands for an address, a missing file or a folder, not just for an empty file.
    m_fileSize = isAddress(m_source.path) || !info.isFile() ? 0 : info.size();
    RichEdit1 = new TextPane(this);
    WebBrowser1 = new DocumentBrowser(this);
    WebBrowser1->hide();
    connect(WebBrowser1, &DocumentBrowser::navigationComplete, this, [this] { emit navigationComplete(); });
    // The views must exist by now: buildMenus() connects actions to them and asks the text view
    // for its two inner widgets.
    buildMenus(contextMenu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(RichEdit1, 1);
    layout->addWidget(WebBrowser1, 1);
}

// Finds an action by object name anywhere below this window, through menu bar and menu. An unknown
// name gives null, and buildMenus() uses the result unchecked, so a name changed in the table must
// be changed in its connect call as well.
QAction *TMDIChild2::command(const char *name) const
{
    return findChild<QAction *>(QString::fromLatin1(name));
}

void TMDIChild2::buildMenus(QMenu *contextMenu)
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *edit = MainMenu1->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    QMenu *view = MainMenu1->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("ViewMenu"));
    QMenu *help = MainMenu1->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));

    const Entry entries[] = {
        {"Cut1", "E", "Cut", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"Copy1", "E", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"Paste1", "E", "Paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"ToggleView1", "V", "Toggle between Document and Source", {}},
        {"WebPrevious1", "V", "Web Page Previous", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B)},
        {"WebNext1", "V", "Web Page Next", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N)},
        {"WebHome1", "V", "Web Page Home", QKeySequence(Qt::CTRL | Qt::Key_H)},
        {"WebSearch1", "V", "Web Search", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S)},
        {"FindText1", "V", "Find Text", QKeySequence(Qt::SHIFT | Qt::Key_F3)},
        {"FindNextText1", "V", "Find Next Text Occurence", QKeySequence(Qt::SHIFT | Qt::Key_F4)},
        {"SetFont1", "V", "Set Font, Font Size and Color", {}},
        {"HelpTableofContents1", "H", "Help Table of Contents", QKeySequence(Qt::Key_F1)},
        {"HelpIndex1", "H", "Search for Help Topic", {}},
        {"HelpDocuments1", "H", "Help with Viewing Documents and Text", {}},
        {"GettingStarted1", "H", "Getting Started", {}},
        {"QuickTips1", "H", "Quick Tips", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"HelpAbout1", "H", "About Lumora", {}},
    };
    for (const Entry &e : entries) {
        QMenu *menu = *e.menu == 'E' ? edit : *e.menu == 'V' ? view : help;
        QAction *a = menu->addAction(QString::fromLatin1(e.caption));
        a->setObjectName(QString::fromLatin1(e.name));
        a->setShortcut(e.keys);
        // Several text windows share the main window: each one's keys are
        // its own while it has the keyboard.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The shortcut context looks at the widgets an action was added to. In the menu alone the
        // keys would not work while the text view has the focus; added to the window, they work
        // for its children too.
        addAction(a);
    }

    // The text view is read-only: there is nothing to cut or paste into.
    command("Cut1")->setEnabled(false);
    command("Paste1")->setEnabled(false);
    connect(command("Copy1"), &QAction::triggered, this, [this] {
        if (RichEdit1->isVisible())
            RichEdit1->copy();
    });
    connect(command("ToggleView1"), &QAction::triggered, this, &TMDIChild2::ToggleView);
    // The engine's own errors on these are of no interest to the user.
    connect(command("WebPrevious1"), &QAction::triggered, WebBrowser1, &DocumentBrowser::back);
    connect(command("WebNext1"), &QAction::triggered, WebBrowser1, &DocumentBrowser::forward);
    connect(command("WebHome1"), &QAction::triggered, WebBrowser1, &DocumentBrowser::home);
    connect(command("WebSearch1"), &QAction::triggered, WebBrowser1, &DocumentBrowser::search);
    connect(command("FindText1"), &QAction::triggered, this, &TMDIChild2::FindText);
    connect(command("FindNextText1"), &QAction::triggered, this, &TMDIChild2::FindNextText);
    connect(command("SetFont1"), &QAction::triggered, this, &TMDIChild2::SetTextFont);
    connect(command("HelpTableofContents1"), &QAction::triggered, this,
            [] { requestHelp(QStringLiteral("Index.htm")); });
    connect(command("HelpIndex1"), &QAction::triggered, this,
            [] { requestHelp(QStringLiteral("Index.htm"), true); });
    connect(command("HelpDocuments1"), &QAction::triggered, this,
            [] { requestHelp(QStringLiteral("Finding MultiMedia Files.htm")); });
    connect(command("GettingStarted1"), &QAction::triggered, this, [this] { emit tipsRequested(84); });
    connect(command("QuickTips1"), &QAction::triggered, this, [this] { emit tipsRequested(88); });
    connect(command("HelpAbout1"), &QAction::triggered, this, &TMDIChild2::aboutRequested);

    if (contextMenu) {
        for (QWidget *w :
             {static_cast<QWidget *>(RichEdit1->plain()), static_cast<QWidget *>(RichEdit1->rich())}) {
            w->setContextMenuPolicy(Qt::CustomContextMenu);
            // The menu is captured as a plain pointer and stays the caller's, so it must outlive
            // these text views.
            connect(w, &QWidget::customContextMenuRequested, this,
                    [w, contextMenu](const QPoint &at) { contextMenu->popup(w->mapToGlobal(at)); });
        }
    }
}

void TMDIChild2::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later shows keep the view, the text and the position as they are; the choices below are made
    // once per window.
    if (m_shown)
        return;
    m_shown = true;
    ChildPlacement::maximizeIfAsked(this);
    TGlobals &g = Globals();

    // Affects the other windows too: their Find Next goes on from here.
    g_searchPosition = 1;
    const QString &path = m_source.path;

    // Nothing renders an office file: its text is the document.
    const bool office = !isAddress(path) && lumora::documents::isOfficeDocument(path);
    // A file that is not there is said so in the text view, not by an
    // engine's error page.
    const bool missing = !isAddress(path) && !QFileInfo::exists(path);
    // The browser needs all four conditions. A page on disk passes with ShowSource off; an office
    // file or a missing file fails whatever isDocument says and goes to the text view.
    // ToggleView() relies on the result later.
    m_browserUsed = m_source.isDocument && !g.ShowSource && !office && !missing;
    if (m_browserUsed) {
        RichEdit1->hide();
        WebBrowser1->show();
        WebBrowser1->navigate(path);
    } else {
        WebBrowser1->hide();
        RichEdit1->show();
    }
    // The source is loaded also while the browser shows the page, so the
    // toggle has it at hand; an address is the browser's alone.
    if (!isAddress(path))
        RichEdit1->loadFile(path);
    applyColors();
    emit startFileChanged(path);
    // GetURLOpen is set while the TGetURL1 dialog is open; a local path without :// is not
    // reported.
    if (g.GetURLOpen && path.contains(QLatin1String("://")))
        emit addressShown(path);
    g.TipsMode = 84;
    if (g.ShowStartTips)
        emit tipsRequested(84);
    RichEdit1->setFocus();
}

void TMDIChild2::applyColors()
{
    const TGlobals &g = Globals();
    RichEdit1->setColors(toQColor(g.Colors.DisplayColor), toQColor(g.Colors.DisplayTextColor));
    QFont font(g.TextFontName);
    // A stored size of zero or less is skipped, as QFont accepts only point sizes above zero; the
    // font's default size then stands.
    if (g.TextFontSize > 0)
        font.setPointSize(g.TextFontSize);
    RichEdit1->setTextFont(font, toQColor(g.TextFontColor));
}

void TMDIChild2::ToggleView()
{
    // Only a window that began with the browser can switch. ShowSource is read afresh, so turning
    // it on later also stops the toggle.
    if (!m_source.isDocument || Globals().ShowSource || !m_browserUsed)
        return;
    // isHidden() tells what was set on the view itself, even while the whole window is not
    // visible. The two calls below then leave exactly one view showing.
    const bool browser = WebBrowser1->isHidden();
    WebBrowser1->setVisible(browser);
    RichEdit1->setVisible(!browser);
}

void TMDIChild2::FindText()
{
    g_searchPosition = 1;
    // The answer comes back in Globals().SearchText, so the result of exec() is not looked at. The
    // field starts with the last text, which the dialog selects for overtyping.
    TFindText1 dialog(this);
    dialog.Text1->setText(Globals().SearchText);
    dialog.exec();
    search(1);
}

void TMDIChild2::FindNextText()
{
    search(g_searchPosition);
}

void TMDIChild2::search(qint64 start)
{
    // Leaves before the wait cursor is set, since every override needs its restore; the shared
    // position also stays as it was.
    if (RichEdit1->isHidden())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString &text = Globals().SearchText;
    const qint64 found = RichEdit1->find(text, start);
    if (found >= 0) {
        RichEdit1->select(found, text.size());
        // A match at 40 stores 41: the next search starts one character after the start of this
        // match, not after its end, so it passes this match but can still find one that overlaps
        // it.
        g_searchPosition = found + 1;
    } else {
        // Nothing (more): the next search starts at the beginning again.
        g_searchPosition = 0;
    }
    QApplication::restoreOverrideCursor();
}

void TMDIChild2::SetTextFont()
{
    TGlobals &g = Globals();
    QFont current(g.TextFontName);
    if (g.TextFontSize > 0)
        current.setPointSize(g.TextFontSize);
    QFontDialog fonts(current, this);
    fonts.setObjectName(QStringLiteral("FontDialog1"));
    fonts.setOption(QFontDialog::DontUseNativeDialog);
    fonts.setWindowTitle(QStringLiteral("Set Font, Font Size and Color"));
    // Leaving the font dialog ends it all here: the colour is not asked for and nothing is stored.
    if (fonts.exec() != QDialog::Accepted)
        return;
    // The desktop's font dialog has no colour: the colour comes next, and
    // leaving it keeps the colour the text had.
    QColorDialog colours(toQColor(g.TextFontColor), this);
    colours.setObjectName(QStringLiteral("ColorDialog1"));
    colours.setOption(QColorDialog::DontUseNativeDialog);
    colours.setWindowTitle(QStringLiteral("Text Color"));
    const QColor colour =
        colours.exec() == QDialog::Accepted ? colours.selectedColor() : toQColor(g.TextFontColor);
    const QFont font = fonts.selectedFont();
    g.TextFontName = font.family();
    // pointSize() is -1 for a font sized in pixels; the stored size is then kept.
    g.TextFontSize = font.pointSize() > 0 ? font.pointSize() : g.TextFontSize;
    g.TextFontColor = fromQColor(colour);
    RichEdit1->setTextFont(font, colour);
}
