/*
 * Keeps the socket pair at file level, because a plain signal handler has no object to reach, so
 * the rule is one live instance at a time. The constructor makes the pair and its notifier before
 * it installs the handlers. Session end takes a shorter way: commitDataRequest emits
 * shutdownRequested() directly.
 */
#include "ShutdownSignals.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_fds[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe calls here.
    [[maybe_unused]] const ssize_t n = ::write(g_fds[0], &byte, 1);
}

} // namespace

ShutdownSignals::ShutdownSignals(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_fds) == 0) {
        m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &ShutdownSignals::onReadable);
        struct sigaction sa = {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
        sigaction(SIGHUP, &sa, nullptr);
    }
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager &) { emit shutdownRequested(); });
    }
}

ShutdownSignals::~ShutdownSignals()
{
    // Default actions come back first, so a later signal cannot make onSignal write to a
    // descriptor closed below.
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    for (int &fd : g_fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void ShutdownSignals::onReadable()
{
    char byte;
    // Takes one byte per activation; bytes still queued make the notifier fire again, so two
    // queued bytes emit twice.
    [[maybe_unused]] const ssize_t n = ::read(g_fds[1], &byte, 1);
    emit shutdownRequested();
}
