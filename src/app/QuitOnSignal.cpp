// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

// Carries a signal from its handler into the event loop: the handler writes a byte to a pipe, a
// notifier on the read end wakes the loop, and the loop quits. The pipe is static because a signal
// handler gets no object pointer.
int QuitOnSignal::s_pipe[2] = {-1, -1};

QuitOnSignal::QuitOnSignal(QObject* parent)
    : QObject(parent) {
    // Non-blocking, so the drain loop ends once the pipe is empty and a full pipe cannot stall the
    // handler.
    if (::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [] {
        char drained[16];
        while (::read(s_pipe[0], drained, sizeof(drained)) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = &QuitOnSignal::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal() {
    // The default actions return before the descriptors close, so no later signal writes to a
    // closed one.
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, SIG_DFL);
    for (int& fd : s_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void QuitOnSignal::handle(int) {
    // Only what is safe in a signal handler: one byte down the pipe.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
}
