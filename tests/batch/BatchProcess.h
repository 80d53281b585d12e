#pragma once
// Runs lumora-batch with arguments given as exact bytes (QProcess would pass
// them through the locale, and a name that is not valid UTF-8 could not be
// given), captures what it prints and how much memory it used at most.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

struct BatchProcess
{
    int exitCode = -1; // -1: killed, crashed, or did not end within the guard time
    bool hung = false;
    std::string out, err;
    long peakRssKb = 0; // of this run alone
};

namespace batchprocess {

inline std::string readAll(int fd)
{
    std::string text;
    ::lseek(fd, 0, SEEK_SET);
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(n));
    return text;
}

inline int scratchFile()
{
    char name[] = "/tmp/lumora-batch-test-XXXXXX";
    const int fd = ::mkostemp(name, O_CLOEXEC);
    if (fd >= 0)
        ::unlink(name);
    return fd;
}

} // namespace batchprocess

// `environment` entries ("NAME=value") replace the inherited ones of that
// name. A run that has not ended after `guard` is killed and reported hung:
// a fault that makes the tool wait forever fails the test instead of
// stalling the suite.
inline BatchProcess runBatchProcess(const std::string &exe, const std::vector<std::string> &args,
                                    const std::vector<std::string> &environment = {},
                                    std::chrono::seconds guard = std::chrono::seconds(90))
{
    BatchProcess run;
    const int outFd = batchprocess::scratchFile(), errFd = batchprocess::scratchFile();
    if (outFd < 0 || errFd < 0)
        return run;
    std::vector<char *> argv{const_cast<char *>(exe.c_str())};
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string &own : environment)
            replaced = replaced || entry.substr(0, entry.find('=') + 1) == own.substr(0, own.find('=') + 1);
        if (!replaced)
            envp.push_back(*e);
    }
    for (const std::string &own : environment)
        envp.push_back(const_cast<char *>(own.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) {
        const auto deadline = std::chrono::steady_clock::now() + guard;
        int status = 0;
        rusage usage = {};
        for (;;) {
            const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
            if (done == pid)
                break;
            if (done < 0 && errno != EINTR)
                break;
            if (std::chrono::steady_clock::now() > deadline) {
                run.hung = true;
                ::kill(pid, SIGKILL);
                ::wait4(pid, &status, 0, &usage);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!run.hung && WIFEXITED(status))
            run.exitCode = WEXITSTATUS(status);
        run.peakRssKb = usage.ru_maxrss;
    }
    run.out = batchprocess::readAll(outFd);
    run.err = batchprocess::readAll(errFd);
    ::close(outFd);
    ::close(errFd);
    return run;
}

inline BatchProcess runBatchProcess(const std::vector<std::string> &args)
{
    return runBatchProcess(LUMORA_BATCH_EXE, args);
}
