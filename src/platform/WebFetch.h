#pragma once
// Fetches one file from a web address for the windows: http and https only,
// certificates checked against the system's authorities, at most ten
// redirects and never from https down to http, a cap on the size and a time
// limit without progress. Signals come on the thread that called start();
// cancel() stops the transfer and ends it as cancelled.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <QNetworkReply>

class QNetworkAccessManager;

struct WebFetchLimits
{
    qint64 maxBytes = qint64(1) << 31;
    int stallTimeoutMs = 60'000; // without a byte received
    int maxRedirects = 10;
};

class WebFetch : public QObject
{
    Q_OBJECT
public:
    using Limits = WebFetchLimits;

    explicit WebFetch(QObject *parent = nullptr);
    ~WebFetch() override;

    // Starts the transfer; an address that is not http or https ends at once
    // (finished(false) is still emitted, from the event loop).
    void start(const QUrl &url, const Limits &limits = {});
    void cancel();

    bool isRunning() const { return m_reply != nullptr; }
    QByteArray data() const { return m_data; }
    QUrl finalUrl() const { return m_finalUrl; }
    // What went wrong, in words for a message box; empty after success.
    QString error() const { return m_error; }
    bool wasCancelled() const { return m_cancelled; }

    // Authorities trusted besides the system's (a test's own).
    void addCaCertificates(const QList<QSslCertificate> &certificates);

    // A file name for what an address holds: its last path segment with
    // separators, control characters and leading dots and blanks removed, so
    // it cannot climb out of or hide in the folder it is saved to;
    // "download" when nothing is left.
    static QString safeFileName(const QUrl &url);

signals:
    void progress(qint64 received, qint64 total); // total -1 when unknown
    void finished(bool ok);

private:
    void fail(const QString &why);
    void done();

    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QList<QSslCertificate> m_extraCas;
    Limits m_limits;
    QUrl m_url;
    QUrl m_finalUrl;
    QByteArray m_data;
    QString m_error;
    bool m_cancelled = false;
    bool m_tooLarge = false;
};
