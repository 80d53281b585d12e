#pragma once
// The text and document window: a text, rich-text, web or office file, a PDF
// or an internet address. Two views, one visible: the text view and the
// browser; a document (a page, an office file, a PDF) shows in the browser
// with its source at hand in the text view, unless the options ask for the
// source. All text windows share one search position.
#include <QString>
#include <QWidget>

class DocumentBrowser;
class QAction;
class QMenu;
class QMenuBar;
class TextPane;

struct DocumentSource
{
    QString path; // a file or an http/https address
    // A page, an office file or a PDF: shown by the browser.
    bool isDocument = false;
};

class TMDIChild2 : public QWidget
{
    Q_OBJECT
public:
    // contextMenu: the main window's window menu, offered on the text view.
    explicit TMDIChild2(DocumentSource source, QMenu *contextMenu = nullptr, QWidget *parent = nullptr);

    QString CurrentFile() const { return m_source.path; }
    // Text wants room: as much of the main window's child area as it gets.
    QSize sizeHint() const override { return {900, 700}; }
    qint64 FileSize() const { return m_fileSize; }
    bool IsDocument() const { return m_source.isDocument; }

    // The shared search position (a place in the text, from 0).
    static qint64 SearchPosition();
    static void SetSearchPosition(qint64 position);

    // The commands of the menus, also reached by tests.
    void ToggleView();
    void FindText();
    void FindNextText();
    void SetTextFont();

    TextPane *RichEdit1 = nullptr;
    DocumentBrowser *WebBrowser1 = nullptr;
    QMenuBar *MainMenu1 = nullptr;

signals:
    // The file to reopen at the next start.
    void startFileChanged(const QString &file);
    // An internet address showed while the fetch dialog is open.
    void addressShown(const QString &address);
    // The browser finished a page.
    void navigationComplete();
    void tipsRequested(int mode);
    void aboutRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildMenus(QMenu *contextMenu);
    void applyColors();
    void search(qint64 start);
    QAction *command(const char *name) const;

    DocumentSource m_source;
    qint64 m_fileSize = 0;
    bool m_shown = false;
    bool m_browserUsed = false;
};
