// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChildProcess.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

// Starts a command with posix_spawnp and waits for it, while this process stays behind to report
// how it ended. The signal actions are changed before the spawn and put back after the wait, so
// the caller finds them as they were. In between, the handler finds the child through g_child,
// which is global because a handler is given only the signal number. That variable and the signal
// actions belong to the whole process, so only one run can be under way at a time.
extern char** environ;

namespace {

volatile sig_atomic_t g_child = 0;

// Runs as a signal handler, so it keeps to kill(), which is async-signal-safe. The test for zero
// matters: kill(0, ...) would signal this whole process group.
void passOn(int signal) {
    if (g_child > 0)
        ::kill(pid_t(g_child), signal);
}

} // namespace

int ChildProcess::run(const QStringList& command) {
    std::vector<QByteArray> encoded;
    encoded.reserve(size_t(command.size()));
    for (const QString& argument : command)
        encoded.push_back(QFile::encodeName(argument));
    // These pointers lead into `encoded`, which must stay unchanged until the spawn is over.
    std::vector<char*> argv;
    for (QByteArray& argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction forward {};
    forward.sa_handler = passOn;
    sigemptyset(&forward.sa_mask);
    forward.sa_flags = SA_RESTART;
    struct sigaction oldInt {
    }, oldQuit{}, oldTerm{}, oldHup{};
    ::sigaction(SIGINT, &ignore, &oldInt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);
    ::sigaction(SIGTERM, &forward, &oldTerm);
    ::sigaction(SIGHUP, &forward, &oldHup);

    // The child starts with every signal as it would be from a shell: default actions, none blocked.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so without this the child would inherit the
    // SIG_IGN set above.
    for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // Held back until the child's number is known, so that none is lost in between.
    sigset_t passed, before;
    sigemptyset(&passed);
    sigaddset(&passed, SIGTERM);
    sigaddset(&passed, SIGHUP);
    ::sigprocmask(SIG_BLOCK, &passed, &before);
    pid_t child = 0;
    const int error = ::posix_spawnp(&child, argv.front(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    int status = 0;
    if (error == 0)
        g_child = child;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    if (error != 0) {
        std::fprintf(stderr, "sorvanelctl: %s: %s\n", argv.front(), std::strerror(error));
        status = error == ENOENT ? 127 : 126;
    } else {
        int waited = 0;
        while (::waitpid(child, &waited, 0) < 0 && errno == EINTR) {
        }
        // Once waited for, the number can go to another process, so passOn() must stop using it.
        g_child = 0;
        if (WIFEXITED(waited))
            status = WEXITSTATUS(waited);
        else if (WIFSIGNALED(waited))
            status = 128 + WTERMSIG(waited);
        else
            status = 1;
    }
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    ::sigaction(SIGTERM, &oldTerm, nullptr);
    ::sigaction(SIGHUP, &oldHup, nullptr);
    return status;
}
