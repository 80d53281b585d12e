/*
 * Runs a help window made of a text browser, a toolbar and a floating topic index, placed by hand
 * in layOut(). Pages asked for by the program come in through the constructor or showTopic() and
 * go to navigate(), while links are followed by the browser itself. Both paths reach
 * loadResource(), which corrects the spelling of file names, and the sourceChanged handler, which
 * keeps m_pageOnShow in step. Home and the index pass a page name to requestHelp() instead of
 * loading it here. The window's place is read from the stored options at the start and written
 * back on closing.
 */
#include "TMDIChild9.h"

#include "HelpTopics.h"
#include "core/AppPaths.h"
#include "core/Globals.h"
#include "ui/ButtonPictures.h"
#include "ui/HelpRequests.h"
#include "ui/SchemeStyle.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

QString HelpBrowser::existingFile(const QString &path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    // Pictures sit in a sub-folder that links spell in any case too, so the
    // lookup starts at the deepest folder that exists as spelt.
    const QString clean = QDir::cleanPath(path);
    qsizetype cut = clean.lastIndexOf(QLatin1Char('/'));
    // For /help/Pics/A.gif with just /help present, cut moves from 10 to 5, and Pics/A.gif is then
    // looked up without regard to case. The loop stops at 0 or below, so the search start cut - 1
    // is never negative, which Qt would count from the end.
    while (cut > 0 && !QFileInfo(clean.left(cut)).isDir())
        cut = clean.lastIndexOf(QLatin1Char('/'), cut - 1);
    if (cut <= 0)
        return path;
    const QString found = AppPaths::findCaseInsensitive(clean.left(cut), clean.mid(cut + 1));
    return found.isEmpty() ? path : found;
}

// Web addresses go straight to the base class. Local pages are read here, and other local
// resources such as pictures go to the base class under their corrected path.
QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    if (!name.isLocalFile() && !name.isRelative())
        return QTextBrowser::loadResource(type, name);
    const QUrl absolute = name.isRelative() ? source().resolved(name) : name;
    const QString path = existingFile(absolute.toLocalFile());
    if (type != QTextDocument::HtmlResource)
        return QTextBrowser::loadResource(type, QUrl::fromLocalFile(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<html><body><h2>This help page is not installed</h2><p>%1</p>"
                              "<p>Reinstall Lumora to get its help pages back.</p></body></html>")
            .arg(QFileInfo(absolute.toLocalFile()).fileName().toHtmlEscaped());
    return QString::fromUtf8(file.readAll());
}

namespace {

QToolButton *toolButton(QToolBar *bar, const char *name, const char *text, const char *hint)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromLatin1(text));
    b->setToolTip(QString::fromLatin1(hint));
    b->setStatusTip(b->toolTip());
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addWidget(b);
    return b;
}

} // namespace

// Being a window with a parent gives it its own frame while it stays above the main window and is
// destroyed with it.
TMDIChild9::TMDIChild9(QWidget *mainWindow, const QString &page, QRect placement, const QString &appFolder)
    : QWidget(mainWindow, Qt::Window), m_appFolder(appFolder)
{
    setObjectName(QStringLiteral("TMDIChild9"));
    // Closing deletes the object, so a plain pointer kept elsewhere dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    WebBrowser1 = new HelpBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setOpenExternalLinks(true);
    // Keeps m_pageOnShow right when a link, Back or Forward changes the page. A relative address
    // is resolved against the page shown before, and a jump within a page leaves the path as it
    // was, since toLocalFile() drops the fragment.
    connect(WebBrowser1, &QTextBrowser::sourceChanged, this, [this](const QUrl &url) {
        const QUrl absolute = url.isRelative() ? QUrl::fromLocalFile(m_pageOnShow).resolved(url) : url;
        m_pageOnShow = HelpBrowser::existingFile(absolute.toLocalFile());
    });

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // The hints of the first two buttons are the wrong way round, and the
    // buttons do what their pictures say: back goes back.
    TBackBtn = toolButton(ToolBar1, "TBackBtn", "Back", "Go Forward one Page");
    TBackBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    TFrwdBtn = toolButton(ToolBar1, "TFrwdBtn", "Forward", "Go Back One Page");
    TFrwdBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    THomeBtn = toolButton(ToolBar1, "THomeBtn", "Home", "Go to Home Page");
    THomeBtn->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    TFindBtn = toolButton(ToolBar1, "TFindBtn", "Index", "Search the Internet");
    TFindBtn->setIcon(buttonPicture(QStringLiteral("Bmps/search16_h.bmp"), nullptr, appFolder));
    connect(TBackBtn, &QToolButton::clicked, WebBrowser1, &QTextBrowser::backward);
    connect(TFrwdBtn, &QToolButton::clicked, WebBrowser1, &QTextBrowser::forward);
    connect(THomeBtn, &QToolButton::clicked, this, [] { requestHelp(QStringLiteral("Index.htm")); });
    // Panel1 is created further down; the lambda reads it at the click, when it exists.
    connect(TFindBtn, &QToolButton::clicked, this, [this] { setIndexVisible(Panel1->isHidden()); });

    // The index floats over the page and can be dragged by its frame.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setAutoFillBackground(true);
    // Child widgets inherit this cursor, which is why the box and the list below set their own.
    Panel1->setCursor(Qt::SizeAllCursor);
    Panel1->installEventFilter(this);
    auto *column = new QVBoxLayout(Panel1);
    column->setContentsMargins(6, 6, 6, 6);
    auto *heading = new QLabel(QStringLiteral("Type the start of a topic:"), Panel1);
    column->addWidget(heading);
    CMBINDEX = new QComboBox(Panel1);
    CMBINDEX->setObjectName(QStringLiteral("CMBINDEX"));
    CMBINDEX->setEditable(true);
    CMBINDEX->setInsertPolicy(QComboBox::InsertAtTop);
    CMBINDEX->setCursor(Qt::IBeamCursor);
    column->addWidget(CMBINDEX);
    ListBox1 = new QListWidget(Panel1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setCursor(Qt::ArrowCursor);
    // Rows follow the order of topics(), and both handlers below use a row number as an index into
    // it. Sorting or filtering the list would open the wrong pages.
    for (const help::Topic &t : help::topics())
        ListBox1->addItem(QString::fromLatin1(t.title));
    column->addWidget(ListBox1);
    Panel1->resize(330, 340);
    Panel1->hide();
    // Typing just moves the highlight; a text that matches nothing leaves the last match selected.
    // The page opens on a double click.
    connect(CMBINDEX, &QComboBox::editTextChanged, this, [this](const QString &typed) {
        const int row = help::findByPrefix(typed);
        if (row >= 0)
            ListBox1->setCurrentRow(row);
    });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        const int row = ListBox1->row(item);
        requestHelp(QString::fromLatin1(help::topics()[std::size_t(row)].page).trimmed());
    });

    applyScheme(this, {SchemeRow::Toolbar, SchemeRow::List, SchemeRow::Button, SchemeRow::HotKey});

    // Stored places far off any screen or sizes beyond reason come from a
    // damaged options file; they are mended and the mended values kept.
    TGlobals &g = Globals();
    int left = placement.left(), top = placement.top();
    int width = placement.width(), height = placement.height();
    // A left of 1500 becomes 100, while 1000 is kept. Negative positions pass, as they are valid
    // on a screen left of or above the main one.
    if (left > 1000)
        left = 100;
    if (top > 1000)
        top = 100;
    if (height > 2000)
        height = 250;
    if (width > 2000)
        width = 250;
    g.HelpLeft = left;
    g.HelpTop = top;
    g.HelpWidth = width;
    g.HelpHeight = height;
    setGeometry(left, top, std::max(width, 1), std::max(height, 1));
    navigate(page);
    setCaption(page);
}

// Cuts the last four characters, so "Index.htm" gives "Help with Index"; a name shorter than four
// is kept whole, as left() does for a negative length. Links do not come through here, so the
// title stays with the page last asked for.
void TMDIChild9::setCaption(const QString &page)
{
    setWindowTitle(QStringLiteral("Help with ") + page.left(page.size() - 4));
}

// m_pageOnShow is set first because setSource() can emit sourceChanged, whose handler reads it.
// The explicit type sends the request to the HTML branch of loadResource().
void TMDIChild9::navigate(const QString &page)
{
    m_pageOnShow = page;
    WebBrowser1->setSource(QUrl::fromLocalFile(page), QTextDocument::HtmlResource);
}

void TMDIChild9::showTopic(const QString &page)
{
    if (page == m_pageOnShow)
        return;
    navigate(page);
    setCaption(page);
}

// The toolbar picture follows the state, so it has to change here and not in the click handler.
// The panel is a sibling of the browser and needs raise() to lie over it.
void TMDIChild9::setIndexVisible(bool visible)
{
    Panel1->setVisible(visible);
    const QString picture = visible ? QStringLiteral("Bmps/Undo.bmp") : QStringLiteral("Bmps/search16_h.bmp");
    TFindBtn->setIcon(buttonPicture(picture, nullptr, m_appFolder));
    if (visible) {
        Panel1->raise();
        CMBINDEX->setFocus();
    }
}

// In a window 600 wide, a bar of 250 starts at 340, leaving 10 at the right, and the 330 wide
// index may sit from 0 to 270. Downwards at least 40 pixels of the index stay in view if the
// window has the height. The inner max() calls keep the upper limit from falling below the lower
// one, which std::clamp requires.
void TMDIChild9::layOut()
{
    const QSize bar = ToolBar1->sizeHint();
    ToolBar1->setGeometry(std::max(0, width() - bar.width() - 10), 0, bar.width(), bar.height());
    WebBrowser1->setGeometry(0, bar.height(), width(), std::max(0, height() - bar.height()));
    // The index stays inside the window however it was dragged.
    Panel1->move(std::clamp(Panel1->x(), 0, std::max(0, width() - Panel1->width())),
                 std::clamp(Panel1->y(), bar.height(), std::max(bar.height(), height() - 40)));
}

// Qt also sends a resize before the first show, so the constructor need not call layOut().
void TMDIChild9::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void TMDIChild9::closeEvent(QCloseEvent *event)
{
    TGlobals &g = Globals();
    // geometry() leaves out the window frame, matching the setGeometry() call in the constructor,
    // so the window does not creep by the frame's size at each reopening.
    const QRect r = geometry();
    g.HelpLeft = r.left();
    g.HelpTop = r.top();
    g.HelpHeight = r.height();
    g.HelpWidth = r.width();
    g.HelpOpen = false;
    QWidget::closeEvent(event);
}

// Handles dragging of the index panel. Returning true ends the event here; whatever is not part of
// a drag goes on as usual.
bool TMDIChild9::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Panel1)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton) {
            m_dragging = true;
            m_dragFrom = e->position().toPoint();
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            const auto *e = static_cast<QMouseEvent *>(event);
            // With the panel at (100, 50), grabbed at (10, 5) and the mouse now at (30, 25) inside
            // it, the parent point is (130, 75) and the new corner (120, 70). Subtracting the grab
            // point keeps the same spot under the mouse.
            Panel1->move(Panel1->mapToParent(e->position().toPoint()) - m_dragFrom);
            // Applies the limits during the drag, so the panel stops at the edge at once.
            layOut();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
