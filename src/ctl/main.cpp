// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlClient.h"
#include "CtlCommand.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <cstdio>
#include <cstdlib>

#ifndef SORVANEL_VERSION
#define SORVANEL_VERSION "dev"
#endif

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const CtlCommand command = CtlCommand::parse(QCoreApplication::arguments().mid(1));
    if (!command.error.isEmpty()) {
        std::fprintf(stderr, "sorvanelctl: %s\nTry 'sorvanelctl --help'.\n",
                     command.error.toLocal8Bit().constData());
        return CtlClient::usage;
    }
    if (command.verb == CtlCommand::Verb::help) {
        std::fputs(CtlCommand::usage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (command.verb == CtlCommand::Verb::version) {
        std::printf("sorvanelctl %s\n", SORVANEL_VERSION);
        return 0;
    }
    // The user's own session bus only.
    const int status = CtlClient(QDBusConnection::sessionBus()).run(command);
    // Ended here, without the static destructors: Qt's bus thread can still be handling a
    // message when they take its type registry away, and it then complains on standard
    // error (about one quick "not running" answer in four). Nothing here needs tearing down.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
