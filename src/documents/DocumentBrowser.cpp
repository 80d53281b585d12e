#include "DocumentBrowser.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfView>
#include <QStackedLayout>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <unistd.h>

namespace {

// The search page offered by "Web Search".
const char kSearchPage[] = "https://duckduckgo.com/";

// QWebEngine refuses to show content handed over in memory above 2 MB.
constexpr qint64 kMaxInlinePage = 2 * 1024 * 1024;

QWebEngineProfile *sharedProfile()
{
    static QWebEngineProfile *profile = [] {
        // Chromium will not run its sandbox as root; the program is still
        // usable by root (a live system, a container) without it.
        if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // Off the record: the session's cookies and cache stay in memory and
        // nothing of the pages a user looked at is left on the disk.
        return new QWebEngineProfile(QCoreApplication::instance());
    }();
    return profile;
}

bool servedPage(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("asp") || suffix == QLatin1String("php");
}

} // namespace

DocumentBrowser::DocumentBrowser(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WebBrowser1"));
    auto *layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

DocumentBrowser::~DocumentBrowser()
{
    // The page belongs to the shared profile's engine: it goes before the
    // view so the engine never paints into a view being destroyed.
    if (m_web)
        delete m_web->page();
}

bool DocumentBrowser::isPdf(const QString &fileOrAddress)
{
    return QUrl(fileOrAddress).path().endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ||
           fileOrAddress.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

void DocumentBrowser::ensureWebView()
{
    if (m_web)
        return;
    m_web = new QWebEngineView(this);
    m_web->setObjectName(QStringLiteral("WebView"));
    m_web->setPage(new QWebEnginePage(sharedProfile(), m_web));
    connect(m_web, &QWebEngineView::loadFinished, this, &DocumentBrowser::navigationComplete);
    static_cast<QStackedLayout *>(layout())->addWidget(m_web);
}

void DocumentBrowser::ensurePdfView()
{
    if (m_pdfView)
        return;
    m_pdf = new QPdfDocument(this);
    m_pdfView = new QPdfView(this);
    m_pdfView->setObjectName(QStringLiteral("PdfView"));
    m_pdfView->setDocument(m_pdf);
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    static_cast<QStackedLayout *>(layout())->addWidget(m_pdfView);
}

void DocumentBrowser::navigate(const QString &fileOrAddress)
{
    m_location = fileOrAddress;
    const bool address = fileOrAddress.contains(QLatin1String("://"));
    if (!address && isPdf(fileOrAddress)) {
        ensurePdfView();
        static_cast<QStackedLayout *>(layout())->setCurrentWidget(m_pdfView);
        const bool ok = m_pdf->load(fileOrAddress) == QPdfDocument::Error::None;
        emit navigationComplete(ok);
        return;
    }
    ensureWebView();
    static_cast<QStackedLayout *>(layout())->setCurrentWidget(m_web);
    const QUrl url = address ? QUrl(fileOrAddress) : QUrl::fromLocalFile(fileOrAddress);
    if (m_home.isEmpty())
        m_home = url.toString();
    if (!address && servedPage(fileOrAddress)) {
        // The engine would offer a server page as a download: it is shown
        // as the HTML it holds, with its folder for the pictures it names.
        QFile file(fileOrAddress);
        if (file.size() <= kMaxInlinePage && file.open(QIODevice::ReadOnly)) {
            m_web->setContent(file.readAll(), QStringLiteral("text/html"), url);
            return;
        }
    }
    m_web->load(url);
}

bool DocumentBrowser::showsPdf() const
{
    return m_pdfView && static_cast<QStackedLayout *>(layout())->currentWidget() == m_pdfView;
}

void DocumentBrowser::back()
{
    if (m_web && !showsPdf())
        m_web->back();
}

void DocumentBrowser::forward()
{
    if (m_web && !showsPdf())
        m_web->forward();
}

void DocumentBrowser::home()
{
    if (m_web && !showsPdf() && !m_home.isEmpty())
        m_web->load(QUrl(m_home));
}

void DocumentBrowser::search()
{
    if (m_web && !showsPdf())
        m_web->load(QUrl(QString::fromLatin1(kSearchPage)));
}
