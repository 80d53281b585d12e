// The web engine's side of the browser view (WebPane.h), built as the module
// lumora-web.so and loaded the first time a page is shown.
#include "WebPane.h"

#include <QCoreApplication>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <unistd.h>

namespace {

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

class EnginePane final : public WebPane
{
public:
    explicit EnginePane(QWidget *parent) : m_view(new QWebEngineView(parent))
    {
        m_view->setObjectName(QStringLiteral("WebView"));
        // All windows' pages share one profile, so they share one set of
        // browser processes, cookies and cache for the session.
        m_view->setPage(new QWebEnginePage(sharedProfile(), m_view));
        QObject::connect(m_view, &QWebEngineView::loadFinished, m_view, [this](bool ok) {
            if (m_done)
                m_done(ok);
        });
    }
    ~EnginePane() override
    {
        // The page belongs to the shared profile's engine: it goes before
        // the view so the engine never paints into a view being destroyed.
        delete m_view->page();
        delete m_view;
    }

    QWidget *widget() override { return m_view; }
    void load(const QUrl &url) override { m_view->load(url); }
    void setContent(const QByteArray &html, const QUrl &base) override
    {
        m_view->setContent(html, QStringLiteral("text/html"), base);
    }
    void back() override { m_view->back(); }
    void forward() override { m_view->forward(); }
    void setLoadFinished(std::function<void(bool)> done) override { m_done = std::move(done); }

private:
    QWebEngineView *m_view;
    std::function<void(bool)> m_done;
};

} // namespace

extern "C" Q_DECL_EXPORT WebPane *lumoraWebPane(int abi, QWidget *parent)
{
    return abi == webPaneAbi ? new EnginePane(parent) : nullptr;
}
