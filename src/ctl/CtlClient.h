// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CtlCommand.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include <cstdio>

// sorvanelctl's side of the running program's interface on the session bus
// (data/dbus/org.sorvanel.Sorvanel.xml). Its calls wait for their answers: this is a
// command, not the program's main thread.
class CtlClient {
public:
    enum Status { done = 0, refused = 1, usage = 2, notRunning = 3 };

    // Prints to `out` and `err` (standard output and error).
    explicit CtlClient(const QDBusConnection& bus, std::FILE* out = stdout, std::FILE* err = stderr);

    // Carries out `command`, printing what it has to say; returns the exit status.
    int run(const CtlCommand& command);

private:
    int status(bool json);
    int awakeOn(int minutes);
    int awakeOff();
    int runWhileAwake(const QStringList& command);
    int tidy();
    int dryRun();
    int dryRunInOneReply();
    void printMove(const QString& item, const QString& target) const;
    void out(const QString& line) const;
    void err(const QString& line) const;
    // Reports an error reply; its exit status.
    int failure(const QDBusMessage& reply) const;
    int undo();

    // A call to the program; `answer` gets the reply when there is one. Reports a failed call
    // on standard error and gives its exit status, else `done`.
    int call(const QString& method, const QVariantList& arguments, QDBusMessage* answer = nullptr,
             bool long_running = false);

    QDBusConnection m_bus;
    std::FILE* m_out;
    std::FILE* m_err;
};
