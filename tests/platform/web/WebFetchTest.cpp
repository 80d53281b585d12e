// WebFetch against servers of the test's own on 127.0.0.1: a plain HTTP
// server and a TLS server whose certificate a test authority signed (and one
// that signed itself). Paths on both servers answer as their names say.
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/WebFetch.h"

namespace {

// Answers each request by its path; the connection is closed after it.
class TestServer
{
public:
    // The server is borrowed, not owned, and both lambdas capture this object, so it has to live
    // as long as requests can still arrive.
    explicit TestServer(QTcpServer *server) : m_server(server)
    {
        // A QSslServer queues a socket only once its handshake is done. This signal fires when a
        // socket is ready in the queue, so one handler serves the plain and the TLS servers alike.
        QObject::connect(server, &QTcpServer::pendingConnectionAvailable, server, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system pick a free port, so parallel runs do not collide. ASSERT cannot
        // be used here, as it returns from the function and a constructor does not allow that.
        EXPECT_TRUE(server->listen(QHostAddress::LocalHost, 0));
    }
    QString base(const char *scheme) const
    {
        // The port is known only after listen(), which the constructor has already called. The
        // host is the literal IP because that is what the certificates name.
        return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(m_server->serverPort());
    }
    // SetUp fills this for the good TLS server only. Where it is empty, "/to-http" would send a
    // relative Location and stay on the same server.
    QString httpBase; // where "/to-http" sends to

private:
    void answer(QTcpSocket *socket)
    {
        // A request may arrive in several pieces, so bytes are collected per socket until the
        // blank line that ends the headers.
        m_buffer[socket] += socket->readAll();
        if (!m_buffer[socket].contains("\r\n\r\n"))
            return;
        // "GET /loop HTTP/1.1" splits into "GET", "/loop" and the rest, so item 1 is the path.
        // value() gives an empty array when there is no such item, which ends in the 404 branch.
        const QByteArray path = m_buffer[socket].split(' ').value(1);
        m_buffer.remove(socket);
        const QByteArray picture(3000, 'p');
        // "/announced-huge" claims 999999999 bytes but sends 3000, so a client can refuse it only
        // by the announced length. "/endless" announces nothing, so there only the count of
        // received bytes can decide.
        if (path == "/picture.png")
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 3000\r\nConnection: close\r\n\r\n" + picture);
        else if (path == "/loop")
            socket->write(
                "HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        else if (path == "/to-http")
            socket->write("HTTP/1.1 302 Found\r\nLocation: " + httpBase.toLatin1() +
                          "/picture.png\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        else if (path == "/announced-huge")
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 999999999\r\nConnection: close\r\n\r\n" +
                          picture);
        else if (path == "/endless") // no length: the cap must stop it
            socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(20000, 'x'));
        else
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->flush();
        // Without a length, closing the connection would mark a normal end of the body. Keeping it
        // open leaves the client's own cap as the thing that must end the fetch.
        if (path != "/endless")
            socket->disconnectFromHost();
    }
    QTcpServer *m_server;
    QHash<QTcpSocket *, QByteArray> m_buffer;
};

// A certificate authority and two server certificates for 127.0.0.1, made
// with the openssl program once for the whole run.
struct Certificates
{
    QTemporaryDir dir;
    bool ok = false;
    QString at(const char *name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }
    // False when the program cannot start, runs past 60 seconds or exits with an error. The
    // working directory lets the arguments use bare file names.
    bool run(const QStringList &args)
    {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral("openssl"), args);
        return p.waitForFinished(60000) && p.exitCode() == 0;
    }
    Certificates()
    {
        QFile ext(at("ip.ext"));
        // The "ok" chain starts here: after the first failed step the later openssl calls are
        // skipped.
        ok = ext.open(QIODevice::WriteOnly) && ext.write("subjectAltName=IP:127.0.0.1\n") > 0;
        ext.close();
        const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        // -nodes leaves the private key unencrypted, so neither openssl nor QSslKey needs a
        // passphrase.
        ok = ok &&
             run(QStringList{"req", "-x509"} + ec +
                 QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Test CA"});
        ok = ok && run(QStringList{"req"} + ec +
                       QStringList{"-keyout", "good.key", "-out", "good.csr", "-subj", "/CN=127.0.0.1"});
        // The IP comes from ip.ext at signing time, because the request made above does not carry
        // it.
        ok = ok && run({"x509", "-req", "-in", "good.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                        "-CAcreateserial", "-out", "good.pem", "-days", "2", "-extfile", "ip.ext"});
        // It names the same IP as the good certificate, so the missing trusted issuer is the only
        // ground for refusing it.
        ok = ok && run(QStringList{"req", "-x509"} + ec +
                       QStringList{"-keyout", "self.key", "-out", "self.pem", "-days", "2", "-subj",
                                   "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    }
    // Loads a pair by its stem: "good" reads good.pem and good.key. The key type must stay Ec to
    // match the keys generated above.
    QSslConfiguration serverConfig(const char *name) const
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        QFile cert(at((QByteArray(name) + ".pem").constData())),
            key(at((QByteArray(name) + ".key").constData()));
        cert.open(QIODevice::ReadOnly);
        key.open(QIODevice::ReadOnly);
        config.setLocalCertificate(QSslCertificate(&cert));
        config.setPrivateKey(QSslKey(&key, QSsl::Ec));
        return config;
    }
    // Holds only the test authority. Adding self.pem here would make the self-signed server
    // acceptable and defeat its case.
    QList<QSslCertificate> authority() const { return QSslCertificate::fromPath(at("ca.pem")); }
};

class Fetching : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { certificates = new Certificates; }
    static void TearDownTestSuite()
    {
        delete certificates;
        certificates = nullptr;
    }
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with half-made
        // certificates.
        ASSERT_TRUE(certificates->ok) << "openssl could not make the test certificates";
        good.setSslConfiguration(certificates->serverConfig("good"));
        self.setSslConfiguration(certificates->serverConfig("self"));
        httpServer = std::make_unique<TestServer>(&http);
        goodServer = std::make_unique<TestServer>(&good);
        selfServer = std::make_unique<TestServer>(&self);
        // Needs the plain server to be listening already, as its port is part of the address.
        goodServer->httpBase = httpServer->base("http");
    }
    // Runs one fetch to its end; false when it did not end within the guard.
    bool fetch(WebFetch &f, const QString &url, WebFetch::Limits limits = {})
    {
        QEventLoop loop;
        bool ended = false;
        // The loop is the context object, so the connection ends with it and the captured locals
        // cannot be used after this call returns.
        QObject::connect(&f, &WebFetch::finished, &loop, [&] {
            ended = true;
            loop.quit();
        });
        // The guard quits the loop without setting "ended", which is how a timeout is told apart
        // from a finished fetch.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        f.addCaCertificates(certificates->authority());
        f.start(QUrl(url), limits);
        loop.exec();
        return ended;
    }
    static Certificates *certificates;
    // The servers are declared before the wrappers that point at them, so the wrappers are
    // destroyed first.
    QTcpServer http;
    QSslServer good, self;
    std::unique_ptr<TestServer> httpServer, goodServer, selfServer;
};
Certificates *Fetching::certificates = nullptr;

TEST_F(Fetching, PlainAndTrustedSecureAddressesLoad)
{
    for (const QString &url :
         {httpServer->base("http") + "/picture.png", goodServer->base("https") + "/picture.png"}) {
        WebFetch f;
        qint64 seen = 0;
        QObject::connect(&f, &WebFetch::progress, [&](qint64 received, qint64) { seen = received; });
        ASSERT_TRUE(fetch(f, url)) << url.toStdString();
        EXPECT_TRUE(f.error().isEmpty()) << f.error().toStdString();
        EXPECT_EQ(f.data(), QByteArray(3000, 'p'));
        // "seen" keeps the last value reported, so progress has to reach the full 3000 bytes and
        // not stop at an earlier chunk.
        EXPECT_EQ(seen, 3000);
    }
}

TEST_F(Fetching, UnsafeOrRunawayAnswersAreRefusedWithTheReason)
{
    // Each reason is a fragment looked for in the error text, so a refusal on other grounds fails
    // the case. The "/to-http" row starts on the trusted server and leads to a picture that loads
    // by itself, which leaves the step down to http as the cause.
    const struct
    {
        QString url;
        qint64 maxBytes;
        const char *reason;
    } cases[] = {
        {selfServer->base("https") + "/picture.png", 1 << 20, "certificate could not be verified"},
        {httpServer->base("http") + "/loop", 1 << 20, "more than 10 times"},
        {goodServer->base("https") + "/to-http", 1 << 20, "insecure (http)"},
        {httpServer->base("http") + "/announced-huge", 1 << 20, "larger than"},
        {httpServer->base("http") + "/endless", 5000, "larger than"},
        {httpServer->base("http") + "/missing.png", 1 << 20, "answered 404"},
        {QStringLiteral("file:///etc/passwd"), 1 << 20, "Only http and https"},
        {QStringLiteral("ftp://127.0.0.1/x.png"), 1 << 20, "Only http and https"},
    };
    for (const auto &c : cases) {
        WebFetch f;
        WebFetch::Limits limits;
        limits.maxBytes = c.maxBytes;
        ASSERT_TRUE(fetch(f, c.url, limits)) << c.url.toStdString() << " did not end";
        EXPECT_TRUE(f.error().contains(QLatin1String(c.reason)))
            << c.url.toStdString() << ": " << f.error().toStdString();
        // Some of these answers deliver body bytes before they are refused; none of them may be
        // left for the caller.
        EXPECT_TRUE(f.data().isEmpty()) << c.url.toStdString();
    }
}

TEST(WebFetchNames, HostileNamesAreMadeSafe)
{
    // Escapes are decoded before the last part is taken: "..%2F..%2Fetc%2Fpasswd" becomes
    // "../../etc/passwd" and yields "passwd". A backslash separates too, leading dots and control
    // characters go, and "download" stands in when nothing is left.
    const std::pair<const char *, const char *> cases[] = {
        {"http://h/photos/Beach.jpg", "Beach.jpg"},
        {"http://h/a/..%2F..%2Fetc%2Fpasswd", "passwd"},
        {"http://h/%2E%2E%5Cwin.ini", "win.ini"},
        {"http://h/.hidden.png", "hidden.png"},
        {"http://h/a%0Ab%09c.png", "abc.png"},
        {"http://h/", "download"},
        {"http://h/..", "download"},
    };
    for (const auto &[url, name] : cases)
        EXPECT_EQ(WebFetch::safeFileName(QUrl(QString::fromLatin1(url))), QString::fromLatin1(name)) << url;
}

} // namespace
