#pragma once
// The one place that keeps the main window's lists of open files in step
// with its child windows: the tab strip (one tab per child window), the
// window box TCMBWIN and the hidden window menu PopupMenu1. Every child
// window is added through here, so the lists never drift apart.

#include <QHash>
#include <QObject>
#include <QString>

class QComboBox;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabBar;
class QWidget;

class TChildWindows : public QObject
{
    Q_OBJECT
public:
    TChildWindows(QMdiArea *area, QTabBar *tabs, QComboBox *box, QMenu *menu, QObject *parent = nullptr);

    // Puts child into the frame with caption, deleted when closed. tabImage
    // is the image of its tab, or -1 for a tab without image; noTab adds none.
    QMdiSubWindow *add(QWidget *child, const QString &caption, int tabImage, bool noTab = false);
    // The opener's record of a file: a checked hidden-menu entry and a window
    // box entry; the last box entry is selected when it is the only window.
    void recordFile(const QString &path);
    // A window went from showing `from` to showing `to`: its entries follow.
    void renameRecord(const QString &from, const QString &to);
    // A window-box entry without hidden-menu entry (thumbnail windows).
    void addBoxEntry(const QString &text);

    int count() const;
    QMdiSubWindow *active() const;
    QMdiSubWindow *findByCaption(const QString &caption) const; // without regard to case

    // Window commands.
    void closeActive();
    void activateNext();     // the window last in the stacking order
    void activatePrevious(); // the one behind the active window; the active one goes to the back

private:
    void onActivated(QMdiSubWindow *w);
    void onClosed(QMdiSubWindow *w, const QString &caption);
    void onBoxChosen(int index);
    void onTabClicked(int index);
    int tabOf(QMdiSubWindow *w) const;

    QMdiArea *m_area;
    QTabBar *m_tabs;
    QComboBox *m_box;
    QMenu *m_menu;
    QHash<QMdiSubWindow *, QString> m_captions;
    bool m_updatingBox = false;
};
