/*
 * Loads one web address into memory and reports the outcome through a single finished signal.
 * start() resets the state and connects a reply whose handlers gather bytes and abort when the
 * size limit is passed. An abort, like a normal end, leads to done(), which reads the flags set
 * beforehand to tell a cancelled or oversized transfer from a network error. Failures go through
 * fail(), which drops the data.
 */
#include "WebFetch.h"

#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

WebFetch::WebFetch(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

WebFetch::~WebFetch()
{
    // Disconnecting comes first because abort() emits finished, which would otherwise run done()
    // on an object being destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void WebFetch::addCaCertificates(const QList<QSslCertificate> &certificates)
{
    m_extraCas += certificates;
}

void WebFetch::start(const QUrl &url, const Limits &limits)
{
    // A transfer still running is dropped without a finished signal of its own; its late signals
    // must not mix into the new state.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_limits = limits;
    m_url = m_finalUrl = url;
    m_data.clear();
    m_error.clear();
    m_cancelled = m_tooLarge = false;

    // Anything but the web would read local files or reach other services
    // behind the user's back.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Reported from the event loop, so the caller has returned from start() before
        // finished(false) arrives.
        QTimer::singleShot(0, this,
                           [this] { fail(QStringLiteral("Only http and https addresses can be loaded.")); });
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(limits.maxRedirects);
    request.setTransferTimeout(limits.stallTimeoutMs);
    if (!m_extraCas.isEmpty()) {
        // Starting from the default configuration keeps the system's authorities; the extra ones
        // are added to them.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(m_extraCas);
        request.setSslConfiguration(ssl);
    }
    m_reply = m_network->get(request);
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        // Without a length header this is 0 and passes; the count of received bytes below then
        // enforces the limit.
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > m_limits.maxBytes) {
            m_tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        m_data += reply->readAll();
        if (m_data.size() > m_limits.maxBytes) {
            m_tooLarge = true;
            m_data.clear();
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, this, &WebFetch::progress);
    connect(reply, &QNetworkReply::redirected, this, [this](const QUrl &to) { m_finalUrl = to; });
    connect(reply, &QNetworkReply::finished, this, &WebFetch::done);
}

void WebFetch::cancel()
{
    if (!m_reply)
        return;
    // Set before abort(), since done() may run inside that call and looks at the flag.
    m_cancelled = true;
    m_reply->abort();
}

void WebFetch::fail(const QString &why)
{
    // Error and data are settled before the signal, because a receiver may read them or call
    // start() again in its slot.
    m_error = why;
    m_data.clear();
    emit finished(false);
}

void WebFetch::done()
{
    QNetworkReply *reply = m_reply;
    // Cleared before any signal goes out, so isRunning() is already false for receivers and a new
    // start() does not abort this finished reply.
    m_reply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    m_data += reply->readAll();
    m_finalUrl = reply->url();
    // Both flags are checked before the error code: an abort gives OperationCanceledError, which
    // further down is taken for the stall timeout.
    if (m_cancelled)
        return fail(QStringLiteral("The download was cancelled."));
    if (m_tooLarge)
        return fail(QStringLiteral("The file is larger than %1, more than Lumora takes from the web.")
                        .arg(QLocale().formattedDataSize(m_limits.maxBytes)));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    switch (reply->error()) {
    case QNetworkReply::NoError:
        break;
    case QNetworkReply::SslHandshakeFailedError:
        return fail(QStringLiteral("The server's certificate could not be verified, so the connection was "
                                   "refused (%1).")
                        .arg(reply->errorString()));
    case QNetworkReply::TooManyRedirectsError:
        return fail(QStringLiteral("The address sends on to other addresses more than %1 times.")
                        .arg(m_limits.maxRedirects));
    case QNetworkReply::InsecureRedirectError:
        return fail(QStringLiteral("The secure (https) address sends on to an insecure (http) one, which is "
                                   "not followed."));
    case QNetworkReply::OperationCanceledError:
        return fail(
            QStringLiteral("The server sent nothing for %1 seconds.").arg(m_limits.stallTimeoutMs / 1000));
    default:
        // A missing page gives "The server answered 404 Not Found."; without an HTTP answer the
        // status is 0 and Qt's own text is used.
        if (status >= 400)
            return fail(QStringLiteral("The server answered %1 %2.")
                            .arg(status)
                            .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
        return fail(reply->errorString());
    }
    m_error.clear();
    emit finished(true);
}

QString WebFetch::safeFileName(const QUrl &url)
{
    // Decoding comes first so that an escaped separator counts as one: /a/x%2F.b%0A.txt is cut to
    // .b, a line feed and .txt, and ends as b.txt.
    QString name = url.path(QUrl::FullyDecoded);
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    name = name.mid(name.lastIndexOf(QLatin1Char('\\')) + 1);
    QString kept;
    // Format characters include the direction overrides, which can make a name display in another
    // order than it is stored.
    for (const QChar c : name)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f && c.category() != QChar::Other_Format)
            kept += c;
    // Runs after the filter, since a removed control character may have stood before a leading
    // dot.
    while (!kept.isEmpty() && (kept.front() == QLatin1Char('.') || kept.front().isSpace()))
        kept.remove(0, 1);
    kept = kept.trimmed().left(200);
    return kept.isEmpty() ? QStringLiteral("download") : kept;
}
