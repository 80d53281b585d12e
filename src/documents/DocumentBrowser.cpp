#include "DocumentBrowser.h"

#include "WebPane.h"
#include "codecs/ChildProcessDecode.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QOpenGLContext>
#include <QPdfDocument>
#include <QPdfView>
#include <QStackedLayout>
#include <QUrl>
#include <mutex>

// Qt's own setter of the shared context (QtGui exports it; the header is private).
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

// The search page offered by "Web Search".
const char kSearchPage[] = "https://duckduckgo.com/";

// QWebEngine refuses to show content handed over in memory above 2 MB.
constexpr qint64 kMaxInlinePage = 2 * 1024 * 1024;

// Qt WebEngine expects the application to share one OpenGL context with
// it, made as the application starts (Qt::AA_ShareOpenGLContexts). Made
// there it would cost every launch the graphics stack's start, so it is made
// here instead, as the engine's own start-up makes it, just before the
// engine is loaded; it lives as long as the process.
void shareOpenGlContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto *context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create(); // on a display without OpenGL the engine draws in software
    qt_gl_set_global_share_context(context);
}

// The engine's module, loaded once for the life of the process.
WebPaneEntry webEngine(QString *error)
{
    static std::once_flag once;
    static WebPaneEntry entry = nullptr;
    static QString loadError;
    std::call_once(once, [] {
        const QString module = QStringLiteral("lumora-web.so");
        if (!lumora::codecs::findInCodecModuleFolders(module).isEmpty())
            shareOpenGlContext();
        entry = reinterpret_cast<WebPaneEntry>(lumora::codecs::loadProgramModule(
            module, QStringLiteral("web engine module"), LUMORA_WEB_PANE_ENTRY_NAME, &loadError));
    });
    *error = loadError;
    return entry;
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

DocumentBrowser::~DocumentBrowser() = default;

QWidget *DocumentBrowser::webView() const
{
    return m_web ? m_web->widget() : nullptr;
}

bool DocumentBrowser::isPdf(const QString &fileOrAddress)
{
    return QUrl(fileOrAddress).path().endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ||
           fileOrAddress.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

void DocumentBrowser::ensureWebView()
{
    if (m_web || m_noEngine)
        return;
    QString error;
    if (const WebPaneEntry entry = webEngine(&error))
        m_web.reset(entry(webPaneAbi, this));
    if (!m_web) {
        // A module that refuses our pane's version found no fault in loading.
        if (error.isEmpty())
            error = QStringLiteral("The web engine module belongs to another build of Lumora.");
        // The window stays usable: its text view still shows the source.
        m_noEngine = new QLabel(error, this);
        m_noEngine->setObjectName(QStringLiteral("NoWebEngine"));
        m_noEngine->setWordWrap(true);
        m_noEngine->setAlignment(Qt::AlignCenter);
        static_cast<QStackedLayout *>(layout())->addWidget(m_noEngine);
        return;
    }
    m_web->setLoadFinished([this](bool ok) { emit navigationComplete(ok); });
    static_cast<QStackedLayout *>(layout())->addWidget(m_web->widget());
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
    if (!m_web) {
        static_cast<QStackedLayout *>(layout())->setCurrentWidget(m_noEngine);
        emit navigationComplete(false);
        return;
    }
    static_cast<QStackedLayout *>(layout())->setCurrentWidget(m_web->widget());
    const QUrl url = address ? QUrl(fileOrAddress) : QUrl::fromLocalFile(fileOrAddress);
    if (m_home.isEmpty())
        m_home = url.toString();
    if (!address && servedPage(fileOrAddress)) {
        // The engine would offer a server page as a download: it is shown
        // as the HTML it holds, with its folder for the pictures it names.
        QFile file(fileOrAddress);
        if (file.size() <= kMaxInlinePage && file.open(QIODevice::ReadOnly)) {
            m_web->setContent(file.readAll(), url);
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
