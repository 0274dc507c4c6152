// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppDelegate.h"
#include "AppInfo.h"
#include "AppModel.h"
#include "CommandLine.h"
#include "DisplayGuard.h"
#include "IconTheme.h"
#include "QuitOnSignal.h"
#include "SchemeStyle.h"
#include "ScratchGuard.h"
#include "ScriptingService.h"
#include "SelfTest.h"
#include "SessionChoice.h"
#include "SingleInstance.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// How long a quit waits for work in the background.
constexpr int quitWaitMs = 800;

} // namespace

int main(int argc, char* argv[]) {
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    const CommandLine command = CommandLine::parse(arguments);
    if (command.selfTestScratch) {
        // The self-test needs no display: an event loop-less core application is enough.
        QCoreApplication core(argc, argv);
        return SelfTest::run(QDir::current().absoluteFilePath(*command.selfTestScratch)) ? 0 : 1;
    }
    if (command.help) {
        std::fputs(CommandLine::usage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (command.version) {
        std::printf("sorvanel %s\n", AppInfo::version().toLocal8Bit().constData());
        return 0;
    }

    if (command.demoDesktop) {
        const QString folder = QDir::current().absoluteFilePath(*command.demoDesktop);
        // Swept as the desktop is: never home, above it, or the archive's folder.
        if (const QString refused = ScratchGuard::desktopRefusal(folder); !refused.isEmpty()) {
            std::fprintf(stderr, "Sorvanel: refusing to tidy %s as the desktop: %s\n",
                         QFile::encodeName(folder).constData(), refused.toLocal8Bit().constData());
            return 1;
        }
    }

    // One copy per user: a later launch asks the running one to show its panel and leaves,
    // before it opens the display or touches anything.
    // Only a folder that is the user's alone: elsewhere another user could stand in for
    // the running copy.
    const SingleInstance::Folder runtime = SingleInstance::runtimeFolder();
    if (!runtime.problem.isEmpty()) {
        std::fprintf(stderr, "Sorvanel: %s\n", qPrintable(runtime.problem));
        return 1;
    }
    SingleInstance instance(runtime.path);
    switch (instance.acquire()) {
    case SingleInstance::Claim::running:
        break;
    case SingleInstance::Claim::another:
        if (instance.requestShow())
            return 0;
        std::fputs("Sorvanel: another copy is running but does not answer\n", stderr);
        return 1;
    case SingleInstance::Claim::refused:
        std::fprintf(stderr, "Sorvanel: %s\n", qPrintable(instance.problem()));
        return 1;
    }

    if (command.demoDesktop)
        AppModel::useDesktopFolder(QDir::current().absoluteFilePath(*command.demoDesktop));

    // An X client where the desktop then lets the panel hang from the tray icon.
    if (const QString platform = SessionChoice::platform(
            qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("WAYLAND_DISPLAY"),
            qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
            qEnvironmentVariable("SWAYSOCK"));
        !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform.toUtf8());

    // Without a display Qt would abort with a core dump; this says so in one line instead.
    DisplayGuard displayGuard;
    QApplication app(argc, argv);
    displayGuard.end();
    QApplication::setApplicationName(QStringLiteral("Sorvanel"));
    QApplication::setDesktopFileName(QStringLiteral("org.sorvanel.Sorvanel"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(new SchemeStyle);
    IconTheme::useCommonWhereNoneIsNamed();
    QuitOnSignal quitOnSignal;
    instance.listen();

    static std::unique_ptr<AppDelegate> delegate;
    delegate = std::make_unique<AppDelegate>(&AppModel::shared, arguments);
    QObject::connect(&instance, &SingleInstance::showRequested, delegate.get(), &AppDelegate::showPanel);
    // Scripts reach the model over the session bus, after the launch (which makes the model).
    std::unique_ptr<ScriptingService> scripting;
    QTimer::singleShot(0, [&scripting] { scripting = ScriptingService::onSessionBus(AppModel::shared()); });
    const int status = QApplication::exec();
    scripting.reset();
    delegate.reset();
    // The application's end would wait for every worker. A quit waits a moment only: a
    // tidy cut short here is one killed, which its journal puts right at the next start.
    if (!QThreadPool::globalInstance()->waitForDone(quitWaitMs)) {
        std::fputs("Sorvanel: quit with a tidy or a read of stored state still under way; the next start "
                   "settles it\n",
                   stderr);
        std::_Exit(status);
    }
    return status;
}
