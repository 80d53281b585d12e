#pragma once
// The browser view of the text windows: web pages and HTML files in Qt
// WebEngine, PDF files in Qt PDF. The engine is loaded and started only when
// a window first needs it (it costs a few hundred megabytes and a second;
// WebPane.h), and all windows' pages share one profile, so they share one
// set of browser processes, cookies and cache for the session.
#include <QWidget>
#include <memory>

class QLabel;
class QPdfDocument;
class QPdfView;
class WebPane;

class DocumentBrowser : public QWidget
{
    Q_OBJECT
public:
    explicit DocumentBrowser(QWidget *parent = nullptr);
    ~DocumentBrowser() override;

    // Shows a local file or an http/https address. Which view shows it
    // follows from the name: PDF files in the PDF view, the rest in the
    // web view (pages a server would run, .asp and .php, as the HTML they
    // hold).
    void navigate(const QString &fileOrAddress);
    // What was navigated to last; empty before.
    QString location() const { return m_location; }
    bool showsPdf() const;

    // The four web entries; they do nothing on a PDF.
    void back();
    void forward();
    void home();
    void search();

    // The engines' views once made (tests, the window's focus).
    QWidget *webView() const;
    QPdfView *pdfView() const { return m_pdfView; }

    static bool isPdf(const QString &fileOrAddress);

signals:
    // A page finished loading (ok false when it failed), or a PDF is read.
    void navigationComplete(bool ok);

private:
    void ensureWebView();
    void ensurePdfView();

    QString m_location;
    QString m_home;
    std::unique_ptr<WebPane> m_web;
    QLabel *m_noEngine = nullptr; // says why there is no web view
    QPdfView *m_pdfView = nullptr;
    QPdfDocument *m_pdf = nullptr;
};
