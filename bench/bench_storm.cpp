// SPDX-License-Identifier: GPL-3.0-or-later
// An event storm on the watched desktop: a desktop of N items receives N new files in one
// burst (written by a child process, so that its work is not counted). Measures the time
// from the burst's end until the model's figures are right, and the CPU time the program
// spent meanwhile on refreshing, against the CPU time of one refresh of the final folder.
// Targets: figures right within 1 s of the burst's end; refresh CPU <= 20x one refresh.
#include "AppModel.h"
#include "BenchSupport.h"
#include "Clock.h"
#include "FileManager.h"
#include "LoginItem.h"
#include "ModelServices.h"
#include "PreferencesStore.h"
#include "Tidier.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop until `done` holds or `seconds` pass; false on time-out.
template<typename Condition>
bool waitUntil(Condition done, double seconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > seconds * 1000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const int count = BenchSupport::countFrom(argc, argv, 10000);
    QTemporaryDir scratch;
    const QString desktop = scratch.path() + QStringLiteral("/Desktop");
    if (BenchSupport::makeItems(desktop, count).isEmpty()) {
        std::fprintf(stderr, "bench_storm: could not make the desktop\n");
        return 1;
    }
    Tidier::setDesktopOverride(desktop);
    PreferencesStore store(scratch.path() + QStringLiteral("/settings.conf"));
    store.set(QStringLiteral("autoTidy"), 0);
    FileManager files([](const QUrl&) { return true; });
    LoginItem login(scratch.path() + QStringLiteral("/autostart/sorvanel.desktop"));
    ModelServices services;
    services.clock = &Clock::system();
    services.store = &store;
    services.files = &files;
    services.loginItem = &login;
    AppModel model(services);
    model.start();
    if (!waitUntil([&] { return model.desktop().count() == count; }, 30)) {
        std::fprintf(stderr, "bench_storm: the first figures never came\n");
        return 1;
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();

    // The burst, from a child process.
    const double cpuBefore = cpuSeconds();
    const QByteArray folder = QFile::encodeName(desktop);
    const pid_t child = ::fork();
    if (child == 0) {
        for (int i = 0; i < count; ++i) {
            const QByteArray path = folder + "/storm " + QByteArray::number(i) + ".txt";
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd >= 0) {
                (void)::write(fd, "x", 1);
                ::close(fd);
            }
        }
        ::_exit(0);
    }
    int status = 0;
    bool burstOver = false;
    QElapsedTimer sinceBurst;
    const bool right = waitUntil(
        [&] {
            if (!burstOver && ::waitpid(child, &status, WNOHANG) == child) {
                burstOver = true;
                sinceBurst.start();
            }
            return burstOver && model.desktop().count() == 2 * count && model.desktop().items().size() == 2 * count;
        },
        60);
    const double latency = burstOver ? sinceBurst.elapsed() / 1000.0 : -1;
    // Let whatever is still queued finish, and count it too.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    const double stormCpu = cpuSeconds() - cpuBefore;

    // One refresh of the final folder.
    const double oneBefore = cpuSeconds();
    model.refreshDesktop();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    const double oneCpu = cpuSeconds() - oneBefore;

    std::printf("bench_storm: %d items on the desktop, %d more in one burst\n", count, count);
    if (!right) {
        std::printf("  figures never came right (count %d)\n", model.desktop().count());
        return 1;
    }
    std::printf("  figures right %.3f s after the burst's end (target <= 1 s: %s)\n", latency,
                latency <= 1.0 ? "met" : "MISSED");
    std::printf("  one refresh of the final folder: %.1f ms CPU\n", oneCpu * 1000);
    std::printf("  CPU during the storm: %.1f ms = %.1fx one refresh (target <= 20x: %s)\n", stormCpu * 1000,
                stormCpu / oneCpu, stormCpu / oneCpu <= 20 ? "met" : "MISSED");
    return 0;
}
