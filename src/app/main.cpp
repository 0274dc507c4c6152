#include "AppDelegate.h"
#include "CommandLine.h"
#include "SelfTest.h"
#include "Tidier.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

#include <memory>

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
    if (command.demoDesktop)
        Tidier::setDesktopOverride(QDir::current().absoluteFilePath(*command.demoDesktop));

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorvanel"));
    QApplication::setQuitOnLastWindowClosed(false);
    static std::unique_ptr<AppDelegate> delegate;
    delegate = std::make_unique<AppDelegate>();
    const int status = QApplication::exec();
    delegate.reset();
    return status;
}
