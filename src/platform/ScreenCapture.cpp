/*
 * Takes a picture of the whole desktop by one of two routes, chosen by the name of the Qt
 * platform. On Wayland a request object starts listening on the session bus before the portal is
 * called; the call's reply names only a request, and the picture follows in a Response signal as
 * the address of a saved file. Elsewhere the screens are grabbed at once and painted into one
 * image. Both routes report through the caller's Done.
 */
#include "ScreenCapture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRandomGenerator>
#include <QScreen>
#include <QUrl>

namespace ScreenCapture {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// Waits for the portal's Response signal on one request object and hands
// the saved picture on; deletes itself afterwards.
class PortalRequest : public QObject
{
    Q_OBJECT
public:
    // The context becomes the parent, so destroying it also destroys a waiting request, its signal
    // connection and its Done.
    PortalRequest(QObject *context, Done done) : QObject(context), m_done(std::move(done)) {}

    void listen(const QString &requestPath)
    {
        // The slot is looked up by this text at run time, so a changed name or parameter list of
        // onResponse must be changed here too.
        QDBusConnection::sessionBus().connect(
            kPortalService, requestPath, QStringLiteral("org.freedesktop.portal.Request"),
            QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    }
    void fail(const QString &error)
    {
        m_done(QImage(), error);
        // Deletion waits for the event loop because a slot or lambda working on this object is
        // still running.
        deleteLater();
    }

public slots:
    void onResponse(uint response, const QVariantMap &results)
    {
        if (response != 0) {
            fail(
                QStringLiteral("The desktop did not take the screen picture (it was cancelled or refused)."));
            return;
        }
        const QString file = QUrl(results.value(QStringLiteral("uri")).toString()).toLocalFile();
        const QImage picture(file);
        // The portal leaves its file in the user's pictures; the picture is
        // the program's now, and a new one to be saved where the user wants.
        if (!picture.isNull() && !file.isEmpty())
            QFile::remove(file);
        if (picture.isNull()) {
            fail(QStringLiteral("The desktop's screen picture could not be read."));
            return;
        }
        m_done(picture, QString());
        deleteLater();
    }

private:
    Done m_done;
};

void captureThroughPortal(QObject *context, Done done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kPortalService)) {
        done(QImage(), QStringLiteral("This Wayland desktop offers no screenshot portal "
                                      "(xdg-desktop-portal), so the screen cannot be captured. "
                                      "Use the desktop's own screenshot tool instead."));
        return;
    }
    auto *request = new PortalRequest(context, std::move(done));
    // The same token must go into the options and into the path below, or the early listen() waits
    // on the wrong object.
    const QString token = QStringLiteral("lumora%1").arg(QRandomGenerator::global()->generate());
    // The request object's path is known before the call, so the answer
    // cannot come before we listen for it.
    QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    // The bus name :1.42 becomes 1_42, so with the token lumora7 this path ends in
    // /request/1_42/lumora7.
    request->listen(QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token));
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath,
                                                       QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                       QStringLiteral("Screenshot"));
    QVariantMap options{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("interactive"), false},
                        {QStringLiteral("modal"), false}};
    call << QString() << options;
    // As a child of the request the watcher goes when the request goes, so the lambda cannot run
    // on a deleted request.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), request);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, request,
                     [request, watcher](QDBusPendingCallWatcher *) {
                         watcher->deleteLater();
                         QDBusPendingReply<QDBusObjectPath> reply = *watcher;
                         if (reply.isError()) {
                             request->fail(QStringLiteral("The desktop's screenshot portal refused: ") +
                                           reply.error().message());
                             return;
                         }
                         // Older portals name another request object.
                         request->listen(reply.value().path());
                     });
}

} // namespace

QImage grabScreens()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QRect virtualArea;
    for (const QScreen *s : screens)
        virtualArea |= s->geometry();
    if (virtualArea.isEmpty())
        return {};
    // One scale for the whole picture: the largest of the screens, so no
    // screen loses detail.
    qreal scale = 1;
    for (const QScreen *s : screens)
        scale = std::max(scale, s->devicePixelRatio());
    // Two 1920x1080 screens side by side with ratios 1 and 2 give 3840x1080 times 2, an image of
    // 7680x2160 pixels.
    QImage desktop((virtualArea.size() * scale), QImage::Format_RGB32);
    // Black stays visible where no screen lies, as beside screens of unequal height, and where a
    // screen could not be read.
    desktop.fill(Qt::black);
    QPainter painter(&desktop);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    bool any = false;
    for (QScreen *s : screens) {
        const QPixmap shot = s->grabWindow(0);
        if (shot.isNull())
            continue;
        // A screen left of the primary one can make the area start at -1920,0; subtracting that
        // corner moves everything to start at 0,0.
        const QRect place = s->geometry().translated(-virtualArea.topLeft());
        // The source is measured in the grab's own pixels and the target in scaled ones, so a
        // screen with a lower ratio is enlarged to fit.
        painter.drawPixmap(QRectF(QPointF(place.topLeft()) * scale, QSizeF(place.size()) * scale), shot,
                           QRectF(shot.rect()));
        any = true;
    }
    painter.end();
    return any ? desktop : QImage();
}

void captureDesktop(QObject *context, Done done)
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        captureThroughPortal(context, std::move(done));
        return;
    }
    const QImage desktop = grabScreens();
    if (desktop.isNull())
        done(QImage(), QStringLiteral("The screen could not be read."));
    else
        done(desktop, QString());
}

} // namespace ScreenCapture

#include "ScreenCapture.moc"
