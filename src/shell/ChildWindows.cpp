/*
 * Keeps a tab bar, a combo box and a menu in step with the windows of a QMdiArea. Control comes in
 * from Qt signals: an activation selects the matching tab and box entry, while a click on a tab or
 * a choice in the box activates a window. Tabs find their window by pointer, box and menu entries
 * by text, so a recorded text has to equal the window title. m_captions keeps the latest titles
 * for the cleanup after a window's destruction.
 */
#include "ChildWindows.h"

#include "ui/ChildPlacement.h"
#include "ui/KindIcons.h"

#include <QAction>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>

TChildWindows::TChildWindows(QMdiArea *area, QTabBar *tabs, QComboBox *box, QMenu *menu, QObject *parent)
    : QObject(parent), m_area(area), m_tabs(tabs), m_box(box), m_menu(menu)
{
    connect(m_area, &QMdiArea::subWindowActivated, this, &TChildWindows::onActivated);
    connect(m_box, qOverload<int>(&QComboBox::activated), this, &TChildWindows::onBoxChosen);
    connect(m_tabs, &QTabBar::tabBarClicked, this, &TChildWindows::onTabClicked);
}

// Tab and caption are registered before show(), because showing the window can activate it and
// onActivated then looks for its tab.
QMdiSubWindow *TChildWindows::add(QWidget *child, const QString &caption, int tabImage, bool noTab)
{
    QMdiSubWindow *w = m_area->addSubWindow(child);
    w->setAttribute(Qt::WA_DeleteOnClose);
    child->setWindowTitle(caption);
    w->setWindowTitle(caption);
    m_captions.insert(w, caption);
    // The close keys belong to the main window's Close entry; the frame's own
    // close entry carrying them too would make both do nothing.
    if (QMenu *system = w->systemMenu()) {
        const QList<QKeySequence> closeKeys = QKeySequence::keyBindings(QKeySequence::Close);
        for (QAction *a : system->actions())
            for (const QKeySequence &k : a->shortcuts())
                if (closeKeys.contains(k) || k == QKeySequence(Qt::CTRL | Qt::Key_W)) {
                    // Clears the action's whole shortcut list, not just the matching key.
                    a->setShortcuts({});
                    break;
                }
    }
    // Connected after the first setWindowTitle, so only later title changes arrive here. With w as
    // the context object the connection ends together with the frame.
    connect(child, &QWidget::windowTitleChanged, w, [this, w](const QString &title) {
        w->setWindowTitle(title);
        m_captions[w] = title;
        if (const int t = tabOf(w); t >= 0)
            m_tabs->setTabText(t, title);
    });
    // destroyed is emitted from the QObject destructor, when w is no longer a usable
    // QMdiSubWindow: the title has to come from m_captions, and w serves only as a key to compare.
    connect(w, &QObject::destroyed, this, [this, w] { onClosed(w, m_captions.take(w)); });
    if (!noTab) {
        const int t = m_tabs->addTab(tabImage >= 0 ? kindIcon(tabImage) : QIcon(), caption);
        // Stored as void * made from a QMdiSubWindow pointer, because onTabClicked casts it back
        // to exactly that type.
        m_tabs->setTabData(t, QVariant::fromValue(static_cast<void *>(w)));
        m_tabs->setTabToolTip(t, caption);
    }
    ChildPlacement::cascade(w);
    w->show();
    ChildPlacement::fitToContent(w);
    return w;
}

void TChildWindows::recordFile(const QString &path)
{
    QAction *entry = m_menu->addAction(path);
    entry->setCheckable(true);
    entry->setChecked(true);
    entry->setData(count()); // the group number: the child count at the time
    addBoxEntry(path);
    if (count() == 1) {
        m_updatingBox = true;
        m_box->setCurrentIndex(m_box->count() - 1);
        m_updatingBox = false;
    }
}

// Only the first entry with exactly this text, case included, changes in each list; duplicates
// keep the old text, and a missing entry is skipped.
void TChildWindows::renameRecord(const QString &from, const QString &to)
{
    if (const int entry = m_box->findText(from, Qt::MatchFixedString | Qt::MatchCaseSensitive); entry >= 0) {
        m_updatingBox = true;
        m_box->setItemText(entry, to);
        m_updatingBox = false;
    }
    for (QAction *a : m_menu->actions()) {
        if (a->text() == from) {
            a->setText(to);
            break;
        }
    }
}

void TChildWindows::addBoxEntry(const QString &text)
{
    m_updatingBox = true;
    m_box->addItem(text);
    m_updatingBox = false;
}

int TChildWindows::count() const
{
    return static_cast<int>(m_area->subWindowList().size());
}

QMdiSubWindow *TChildWindows::active() const
{
    // The current window, also while the main window itself is not the
    // active window of the desktop (activeSubWindow() is null then).
    return m_area->currentSubWindow();
}

QMdiSubWindow *TChildWindows::findByCaption(const QString &caption) const
{
    for (QMdiSubWindow *w : m_area->subWindowList())
        if (w->windowTitle().compare(caption, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

void TChildWindows::closeActive()
{
    if (QMdiSubWindow *w = active())
        w->close();
}

// With the stack A, B, C from bottom to top, A comes up and leaves B, C, A, so repeated calls go
// round the windows.
void TChildWindows::activateNext()
{
    const QList<QMdiSubWindow *> order = m_area->subWindowList(QMdiArea::StackingOrder);
    if (!order.isEmpty())
        m_area->setActiveSubWindow(order.first());
}

// With A, B, C from bottom to top and C active, i is 2, B is chosen and C goes to the bottom,
// leaving C, A, B. An active window at index 0 wraps round to the top one.
void TChildWindows::activatePrevious()
{
    const QList<QMdiSubWindow *> order = m_area->subWindowList(QMdiArea::StackingOrder);
    if (order.size() < 2)
        return;
    QMdiSubWindow *current = active() ? active() : order.last();
    const qsizetype i = order.indexOf(current);
    QMdiSubWindow *behind = order.at(i > 0 ? i - 1 : order.size() - 1);
    current->lower();
    m_area->setActiveSubWindow(behind);
}

void TChildWindows::onActivated(QMdiSubWindow *w)
{
    if (!w)
        return;
    const int t = tabOf(w);
    if (t >= 0)
        m_tabs->setCurrentIndex(t);
    const int entry = m_box->findText(w->windowTitle(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (entry >= 0) {
        m_updatingBox = true;
        m_box->setCurrentIndex(entry);
        m_updatingBox = false;
    }
}

void TChildWindows::onClosed(QMdiSubWindow *w, const QString &caption)
{
    // The window's own share of the bookkeeping: the selected box entry (the
    // one its activation selected) and the first hidden-menu entry with its
    // caption. Its tab goes with it.
    if (const int t = tabOf(w); t >= 0)
        m_tabs->removeTab(t);
    const int selected = m_box->currentIndex();
    if (selected >= 0 && m_box->itemText(selected) == caption) {
        m_updatingBox = true;
        m_box->removeItem(selected);
        m_updatingBox = false;
    }
    for (QAction *a : m_menu->actions()) {
        if (a->text() == caption) {
            // removeAction only takes the entry out of the menu; the object itself is freed by
            // deleteLater.
            m_menu->removeAction(a);
            a->deleteLater();
            break;
        }
    }
}

void TChildWindows::onBoxChosen(int index)
{
    if (m_updatingBox || index < 0)
        return;
    if (QMdiSubWindow *w = findByCaption(m_box->itemText(index)))
        m_area->setActiveSubWindow(w);
}

void TChildWindows::onTabClicked(int index)
{
    if (index < 0)
        return;
    auto *w = static_cast<QMdiSubWindow *>(m_tabs->tabData(index).value<void *>());
    // Compares addresses only, so a pointer to a window already gone is not dereferenced.
    if (m_area->subWindowList().contains(w))
        m_area->setActiveSubWindow(w);
}

int TChildWindows::tabOf(QMdiSubWindow *w) const
{
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->tabData(i).value<void *>() == w)
            return i;
    return -1;
}
