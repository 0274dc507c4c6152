#pragma once

#include "CtlCommand.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

// sorvanelctl's side of the running program's interface on the session bus
// (data/dbus/org.sorvanel.Sorvanel.xml). Its calls wait for their answers: this is a
// command, not the program's main thread.
class CtlClient {
public:
    enum Status { done = 0, refused = 1, usage = 2, notRunning = 3 };

    explicit CtlClient(const QDBusConnection& bus);

    // Carries out `command`, printing what it has to say; returns the exit status.
    int run(const CtlCommand& command);

private:
    int status(bool json);
    int awakeOn(int minutes);
    int awakeOff();
    int runWhileAwake(const QStringList& command);
    int tidy();
    int dryRun();
    int undo();

    // A call to the program; `answer` gets the reply when there is one. Reports a failed call
    // on standard error and gives its exit status, else `done`.
    int call(const QString& method, const QVariantList& arguments, QDBusMessage* answer = nullptr,
             bool long_running = false);

    QDBusConnection m_bus;
};
