// SPDX-License-Identifier: GPL-3.0-or-later
// The round trip of `sorvanelctl status` against the running program: a new process that
// connects to the session bus, reads every property in one call and prints them. Floors,
// measured in the same run: `true` (starting a process at all) and `dbus-send` pinging the
// program (a process that connects to the bus and makes one round trip to the program,
// without Qt). Run inside scripts/testenv: it starts the program on the private session bus,
// offscreen, with a scratch desktop and settings.
//   bench_ctl [runs]
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Runs `argv` with its output thrown away; its exit status, or -1.
int runQuietly(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& argument : argv)
        args.push_back(const_cast<char*>(argument.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, args.front(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

struct Figures {
    double median = 0;
    double p95 = 0;
};

// Each run's wall time in milliseconds; nothing when a run failed.
std::optional<Figures> measure(const std::vector<std::string>& argv, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (runQuietly(argv) != 0)
            return std::nullopt;
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return Figures{times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 95 / 100)]};
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int runs = BenchSupport::countFrom(argc, argv, 200);
    if (qEnvironmentVariableIsEmpty("SORVANEL_TESTENV")) {
        std::fputs("bench_ctl: run me inside scripts/testenv\n", stderr);
        return 2;
    }
    const std::string build = QCoreApplication::applicationDirPath().toStdString() + "/..";
    const std::string ctl = build + "/sorvanelctl";
    QTemporaryDir scratch;
    const QString desktop = scratch.path() + QStringLiteral("/Desktop");
    const QString config = scratch.path() + QStringLiteral("/config");
    QDir().mkpath(desktop);
    QDir().mkpath(config + QStringLiteral("/Sorvanel"));
    QFile settings(config + QStringLiteral("/Sorvanel/Sorvanel.conf"));
    if (!settings.open(QIODevice::WriteOnly) || settings.write("[General]\nwelcomed=true\n") < 0)
        return 1;
    settings.close();
    BenchSupport::makeItems(desktop, 20);

    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const pid_t sorvanel = BenchSupport::startProgram(build, desktop.toStdString());
    if (sorvanel == 0) {
        std::fputs("bench_ctl: the program did not start\n", stderr);
        return 1;
    }
    int waited = 0;
    while (runQuietly({ctl, "status"}) != 0 && ++waited < 200)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (waited == 200) {
        std::fputs("bench_ctl: the program never answered\n", stderr);
        kill(sorvanel, SIGTERM);
        return 1;
    }
    // Warm the caches of all three, then measure them in turns.
    const std::vector<std::string> status{ctl, "status"};
    const std::vector<std::string> ping{"dbus-send",
                                        "--session",
                                        "--print-reply",
                                        "--dest=org.sorvanel.Sorvanel",
                                        "/org/sorvanel/Sorvanel",
                                        "org.freedesktop.DBus.Peer.Ping"};
    const std::vector<std::string> nothing{"true"};
    measure(status, 10);
    measure(ping, 10);
    measure(nothing, 10);
    const std::optional<Figures> floor = measure(nothing, runs);
    const std::optional<Figures> pinged = measure(ping, runs);
    const std::optional<Figures> ctlStatus = measure(status, runs);
    const std::optional<Figures> ctlJson = measure({ctl, "status", "--json"}, runs);
    kill(sorvanel, SIGTERM);
    waitpid(sorvanel, nullptr, 0);
    if (!floor || !pinged || !ctlStatus || !ctlJson) {
        std::fputs("bench_ctl: a run failed\n", stderr);
        return 1;
    }
    std::printf("%d runs each, wall time per run in ms:   median     p95\n", runs);
    std::printf("  true (starting a process)              %7.2f %7.2f\n", floor->median, floor->p95);
    std::printf("  dbus-send Peer.Ping to the program     %7.2f %7.2f\n", pinged->median, pinged->p95);
    std::printf("  sorvanelctl status                     %7.2f %7.2f\n", ctlStatus->median, ctlStatus->p95);
    std::printf("  sorvanelctl status --json              %7.2f %7.2f\n", ctlJson->median, ctlJson->p95);
    std::printf("sorvanelctl status / dbus-send ping: %.2f (median), %.2f (p95)\n",
                ctlStatus->median / pinged->median, ctlStatus->p95 / pinged->p95);
    std::printf("sorvanelctl status / true:           %.2f (median)\n", ctlStatus->median / floor->median);
    return 0;
}
