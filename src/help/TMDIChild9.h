#pragma once
// The help window: one page of the program's help at a time in a light
// browser, with back, forward and home, and an index of topic titles that a
// typed prefix searches. It stays above the main window that owns it; the
// main window's ShowHelpTopic creates it or hands it the next page.
#include <QPointer>
#include <QRect>
#include <QTextBrowser>
#include <QWidget>

class QComboBox;
class QFrame;
class QListWidget;
class QToolBar;
class QToolButton;

// Finds the pages and pictures a page names without regard to case (the
// pages are spelt several ways in links), and says so plainly when a page
// is missing instead of showing nothing.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl &name) override;
    // The file at path, or the one whose path differs from it only in case
    // (in its name or in the folders below the deepest one that exists);
    // path itself when neither exists.
    static QString existingFile(const QString &path);
};

class TMDIChild9 : public QWidget
{
    Q_OBJECT
public:
    // page: the full path of the first page; placement: left, top, width and
    // height as stored (limited here and written back); appFolder: where the
    // button pictures are found.
    TMDIChild9(QWidget *mainWindow, const QString &page, QRect placement, const QString &appFolder);

    // The activation rule: shows `page` unless it is the page on show, so
    // following links inside the help does not reload.
    void showTopic(const QString &page);
    QString pageOnShow() const { return m_pageOnShow; }
    void setIndexVisible(bool visible);

    HelpBrowser *WebBrowser1 = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QToolButton *TBackBtn = nullptr;
    QToolButton *TFrwdBtn = nullptr;
    QToolButton *THomeBtn = nullptr;
    QToolButton *TFindBtn = nullptr;
    QFrame *Panel1 = nullptr;
    QComboBox *CMBINDEX = nullptr;
    QListWidget *ListBox1 = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut();
    void navigate(const QString &page);
    void setCaption(const QString &page);

    QString m_appFolder;
    QString m_pageOnShow;
    QPoint m_dragFrom; // where the index panel was grabbed, in its own pixels
    bool m_dragging = false;
};
