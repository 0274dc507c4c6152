// SPDX-License-Identifier: GPL-3.0-or-later
// The tray program against a floor: a bare Qt tray icon with a menu (shell_floor), both on
// a virtual display of their own with trayer as the tray host. Measures the time until the
// icon is in the tray, the resident memory when idle, and the CPU time over a minute idle,
// during a timed Keep Awake session and with the panel open. Debian's caffeine indicator,
// when installed, is measured the same way as a peer.
//
// Run inside scripts/testenv (private buses with a mock logind, so that a session can be
// held): scripts/testenv -- build/bench/bench_shell [seconds per CPU window, default 60]
#include "BenchDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

using BenchDisplay::Display;
using BenchDisplay::dockedIcons;

qint64 cpuTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

// Resident memory in KiB, and its proportional share (shared pages split among users).
std::pair<qint64, qint64> memory(qint64 pid) {
    const auto field = [](const QString& path, const char* key) -> qint64 {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith(key))
                return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
        }
        return -1;
    };
    return {field(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS:"),
            field(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), "Pss:")};
}

struct Program {
    QString label;
    QString path;
    QStringList arguments;
};

// One run of a program with a fresh home of its own.
class Run {
public:
    Run(const Display& display, const Program& program, const QString& config = {}) {
        QProcessEnvironment env = display.env();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
        QDir().mkpath(m_home.filePath(QStringLiteral("config/Sorvanel")));
        QDir().mkpath(m_home.filePath(QStringLiteral("Desktop")));
        QFile conf(m_home.filePath(QStringLiteral("config/Sorvanel/Sorvanel.conf")));
        if (conf.open(QIODevice::WriteOnly))
            conf.write(config.isEmpty() ? "[General]\nwelcomed=true\n" : config.toUtf8());
        conf.close();
        m_before = dockedIcons(env);
        m_process.setProcessEnvironment(env);
        // Our own complaints are worth seeing; the peer's toolkit chatter is not.
        m_process.setStandardOutputFile(QProcess::nullDevice());
        if (program.label == QLatin1String("Sorvanel"))
            m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        else
            m_process.setStandardErrorFile(QProcess::nullDevice());
        QStringList arguments = program.arguments;
        if (program.label == QLatin1String("Sorvanel"))
            arguments << QStringLiteral("--demo-desktop") << m_home.filePath(QStringLiteral("Desktop"));
        m_env = env;
        m_clock.start();
        m_process.start(program.path, arguments);
    }
    ~Run() {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
        // The next run starts with the tray as it was.
        QElapsedTimer wait;
        wait.start();
        while (dockedIcons(m_env) > m_before && wait.elapsed() < 5000)
            QThread::msleep(20);
    }
    // Milliseconds from the start until the icon is docked; -1 when it never came.
    qint64 untilIcon(int timeoutMs = 20000) {
        while (m_clock.elapsed() < timeoutMs) {
            if (dockedIcons(m_env) > m_before)
                return m_clock.elapsed();
            QThread::msleep(2);
        }
        return -1;
    }
    qint64 pid() const { return m_process.processId(); }

private:
    QTemporaryDir m_home;
    QProcess m_process;
    QProcessEnvironment m_env;
    QElapsedTimer m_clock;
    int m_before = 0;
};

qint64 median(std::vector<qint64> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

struct Figures {
    qint64 startMs = -1;
    qint64 rss = -1;
    qint64 pss = -1;
    double idleCpu = -1;
};

double cpuOver(qint64 pid, int seconds) {
    const long hz = ::sysconf(_SC_CLK_TCK);
    const qint64 before = cpuTicks(pid);
    QThread::sleep(seconds);
    const qint64 after = cpuTicks(pid);
    return before < 0 || after < 0 ? -1 : double(after - before) / double(hz);
}

// Memory and idle CPU of one run, once its icon is up.
Figures measure(const Display& display, const Program& program, int seconds) {
    Figures figures;
    Run run(display, program);
    if (run.untilIcon() < 0)
        return figures;
    QThread::sleep(3);
    std::tie(figures.rss, figures.pss) = memory(run.pid());
    figures.idleCpu = cpuOver(run.pid(), seconds);
    return figures;
}

// The time until the icon is up, the programs taking turns so that both meet the same load
// on the machine; the median of `rounds` each.
std::vector<qint64> startTimes(const Display& display, const std::vector<Program>& programs, int rounds) {
    std::vector<std::vector<qint64>> times(programs.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < programs.size(); ++i) {
            Run run(display, programs[i]);
            times[i].push_back(run.untilIcon());
        }
    }
    std::vector<qint64> medians;
    for (const auto& each : times)
        medians.push_back(median(each));
    return medians;
}

void printFigures(const char* label, const Figures& f) {
    std::printf("  %-22s %9lld ms %9lld KiB %9lld KiB %9.3f s\n", label, f.startMs, f.rss, f.pss, f.idleCpu);
}

void printRatio(const char* what, double measured, double floor, double target) {
    const double ratio = measured / floor;
    std::printf("  %-40s %6.2fx  (target <= %.1fx: %s)\n", what, ratio, target,
                ratio <= target ? "met" : "MISSED");
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 60;
    const QString here = QCoreApplication::applicationDirPath();
    const Program sorvanel{
        QStringLiteral("Sorvanel"), QDir(here).absoluteFilePath(QStringLiteral("../sorvanel")), {}};
    const Program floor{
        QStringLiteral("floor"), QDir(here).absoluteFilePath(QStringLiteral("shell_floor")), {}};
    if (!QFile::exists(sorvanel.path) || !QFile::exists(floor.path)) {
        std::fprintf(stderr, "bench_shell: build sorvanel and shell_floor first\n");
        return 2;
    }
    // The program under measure talks to the session bus and logind: never the user's own.
    if (qEnvironmentVariableIsEmpty("SORVANEL_TESTENV")) {
        std::fprintf(stderr, "bench_shell: run me inside scripts/testenv (private buses, a throw-away home)\n");
        return 2;
    }
    Display display;
    if (!display.ready()) {
        std::fprintf(stderr, "bench_shell: Xvfb or trayer did not start\n");
        return 1;
    }

    const QString caffeinePath = QStandardPaths::findExecutable(QStringLiteral("caffeine-indicator"));
    std::vector<Program> programs{floor, sorvanel};
    if (!caffeinePath.isEmpty())
        programs.push_back({QStringLiteral("caffeine"), caffeinePath, {}});
    const std::vector<qint64> starts = startTimes(display, programs, 9);

    std::printf(
        "Tray program, %d s CPU windows (start: median of 9, taking turns; memory 3 s after the icon)\n",
        seconds);
    std::printf("  %-22s %12s %13s %13s %11s\n", "", "to icon", "RSS", "PSS", "idle CPU");
    Figures floorFigures = measure(display, floor, seconds);
    floorFigures.startMs = starts[0];
    printFigures("floor (bare tray icon)", floorFigures);
    Figures ours = measure(display, sorvanel, seconds);
    ours.startMs = starts[1];
    printFigures("Sorvanel", ours);
    if (programs.size() > 2) {
        Figures peer = measure(display, programs[2], seconds);
        peer.startMs = starts[2];
        printFigures("caffeine-indicator", peer);
    } else {
        std::printf("  caffeine-indicator not installed (apt-get install caffeine) - no peer figures\n");
    }
    std::printf("\n");
    printRatio("time until the icon is up", double(ours.startMs), double(floorFigures.startMs), 1.5);
    printRatio("resident memory when idle", double(ours.rss), double(floorFigures.rss), 1.5);
    std::printf("  %-40s %7.3f s  (target <= 0.1 s: %s)\n", "CPU over the idle window, panel closed",
                ours.idleCpu, ours.idleCpu >= 0 && ours.idleCpu <= 0.1 * seconds / 60 ? "met" : "MISSED");

    {
        Run session(display, sorvanel,
                    QStringLiteral("[General]\nwelcomed=true\nawakeOnLaunch=true\ndefaultMinutes=120\n"));
        session.untilIcon();
        QThread::sleep(2);
        const double cpu = cpuOver(session.pid(), seconds);
        std::printf("  %-40s %7.3f s  = %5.2f%% of a core  (target <= 10%%: %s)\n",
                    "CPU during a timed Keep Awake session", cpu, 100 * cpu / seconds,
                    cpu >= 0 && cpu <= 0.1 * seconds ? "met" : "MISSED");
    }
    {
        // A first launch opens the panel by itself 0.4 s in.
        Run panel(display, sorvanel, QStringLiteral("[General]\n"));
        panel.untilIcon();
        QThread::sleep(2);
        const double cpu = cpuOver(panel.pid(), seconds);
        std::printf("  %-40s %7.3f s  = %5.2f%% of a core  (target <= 10%%: %s)\n", "CPU with the panel open",
                    cpu, 100 * cpu / seconds, cpu >= 0 && cpu <= 0.1 * seconds ? "met" : "MISSED");
    }
    return 0;
}
