// SPDX-License-Identifier: GPL-3.0-or-later
// The tray program with a crowded desktop: N items (50,000 and 100,000 unless given) on the
// watched desktop of a fresh home, against the same launch with an empty desktop (idle).
//
// Each run is a child process of this one that builds the whole program in-process, as
// main() does: the single-instance lock, the application, the shell with its status item,
// panel, keep list, toasts and menu, and the shared model on the system services. In-process
// rather than the sorvanel executable measured from outside, because the figures are about
// the inside: a heartbeat timer on the main thread finds its longest stall, the menu is
// opened by the code a right click takes and timed until it is drawn, and the tidy is the
// menu's own "Tidy Desktop Now". A process per run keeps the memory figures apart and gives
// each run a shared model of its own.
//
// Each figure beside its target: the longest main-thread stall over the whole run (<= 50 ms);
// a right click about a second after launch until the menu is drawn (<= 200 ms); the CPU time
// of the 3 s after the desktop is empty (< 0.1 s); resident memory then (<= 1.5 x idle +
// 10 MB). Floors from the same run: making the items, a plain rename loop over them, and the
// idle program's menu and CPU window (its heartbeat costs the same).
//
// Run inside scripts/testenv (private buses, a mock logind), on a virtual display of its own
// (Xvfb, trayer as the tray host), or with --offscreen on Qt's offscreen platform:
//   scripts/testenv -- build/bench/bench_crowded [--rounds R] [--offscreen] [N ...]
// BENCH_CROWDED_WRAP, when set, is a command put in front of each run (a profiler).
#include "AppDelegate.h"
#include "AppModel.h"
#include "BenchDisplay.h"
#include "BenchSupport.h"
#include "QuitOnSignal.h"
#include "SingleInstance.h"
#include "TrayController.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr qint64 ms = 1000000; // in nanoseconds
constexpr int beatMs = 5;
constexpr qint64 clickAtMs = 1000;
constexpr qint64 menuOpenMs = 500; // the menu stays up this long before its tidy entry is chosen
constexpr qint64 afterMs = 3000;
constexpr qint64 giveUpMs = 240000;

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A line of /proc/self/status in KiB ("VmRSS:", "VmHWM:").
qint64 statusKiB(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// --- The program, in the child ----------------------------------------------------------

// What the run is doing, for telling where a stall fell.
enum class Phase { launch, menu, menuOpen, tidy, after, done };

const char* phaseName(Phase phase) {
    switch (phase) {
    case Phase::launch:
        return "launch";
    case Phase::menu:
        return "menu";
    case Phase::menuOpen:
        return "menu-open";
    case Phase::tidy:
        return "tidy";
    case Phase::after:
        return "after";
    case Phase::done:
        return "done";
    }
    return "";
}

// Drives one run of the program, as a user would, and keeps the figures: a heartbeat on the
// main thread (its lateness is how long the thread was kept from its events), the right
// click, the menu, the tidy, and the quiet after it.
class Script : public QObject {
public:
    Script(AppDelegate& shell, int expected, const QElapsedTimer& clock)
        : m_shell(shell)
        , m_expected(expected)
        , m_clock(clock) {
        m_beat.setTimerType(Qt::PreciseTimer);
        m_beat.setInterval(beatMs);
        connect(&m_beat, &QTimer::timeout, this, &Script::beat);
        m_last = m_clock.nsecsElapsed();
        m_beat.start();
        // After the shell's own launch turn, which was queued first and makes the model.
        QTimer::singleShot(0, this, [this] { m_model = &AppModel::shared(); });
        auto* click = new QTimer(this);
        click->setSingleShot(true);
        click->setTimerType(Qt::PreciseTimer);
        connect(click, &QTimer::timeout, this, &Script::rightClick);
        click->start(int(std::max<qint64>(0, clickAtMs - m_clock.elapsed())));
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_phase == Phase::menu && watched->objectName() == QLatin1String("StatusMenu")) {
            if (event->type() == QEvent::Show && m_menuShow < 0)
                m_menuShow = m_clock.nsecsElapsed();
            if (event->type() == QEvent::Paint) {
                m_menuPaint = m_clock.nsecsElapsed();
                m_phase = Phase::menuOpen;
            }
        }
        return false;
    }

private:
    struct Stall {
        qint64 late;
        qint64 at;
        Phase phase;
    };

    void beat() {
        const qint64 now = m_clock.nsecsElapsed();
        note(now - m_last - beatMs * ms, now);
        m_last = now;
        if (m_model && m_firstFigures < 0 && figuresIn())
            m_firstFigures = now;
        switch (m_phase) {
        case Phase::launch:
        case Phase::menu:
            break;
        case Phase::menuOpen:
            if (now >= m_menuPaint + menuOpenMs * ms && figuresIn())
                chooseTidy(now);
            break;
        case Phase::tidy:
            if (!m_model->tidyState().tidying() && m_model->desktop().count() == 0 &&
                m_model->desktop().items().isEmpty()) {
                m_empty = now;
                m_cpuAtEmpty = cpuSeconds();
                m_phase = Phase::after;
            }
            break;
        case Phase::after:
            if (now >= m_empty + afterMs * ms)
                finish(true);
            break;
        case Phase::done:
            return;
        }
        if (now > giveUpMs * ms && m_phase != Phase::done)
            finish(false);
    }

    void note(qint64 late, qint64 now) {
        if (late <= 0)
            return;
        m_stalls.push_back({late, now, m_phase});
        std::sort(m_stalls.begin(), m_stalls.end(),
                  [](const Stall& a, const Stall& b) { return a.late > b.late; });
        if (m_stalls.size() > 6)
            m_stalls.pop_back();
    }

    bool figuresIn() const {
        return m_model->desktop().count() == m_expected && m_model->desktop().items().size() == m_expected;
    }

    // The same call a right click on the tray icon makes.
    void rightClick() {
        m_clickFired = m_clock.nsecsElapsed();
        m_phase = Phase::menu;
        m_shell.tray().clicked(TrayClick::plain(TrayButton::right, Qt::NoModifier));
    }

    void chooseTidy(qint64 now) {
        m_tidyStart = now;
        m_phase = Phase::tidy;
        const QPointer<QMenu> menu = m_shell.openMenu();
        QAction* tidy = nullptr;
        if (menu) {
            for (QAction* action : menu->actions()) {
                if (action->text() == QLatin1String("Tidy Desktop Now"))
                    tidy = action;
            }
        }
        if (tidy && tidy->isEnabled()) {
            // As a click on the entry: the menu goes, then the entry acts.
            menu->hide();
            tidy->trigger();
            m_viaMenu = true;
        } else {
            m_model->tidy(false);
        }
        if (menu)
            menu->close();
    }

    void finish(bool complete) {
        const double cpuAfter = complete ? cpuSeconds() - m_cpuAtEmpty : -1;
        m_phase = Phase::done;
        m_beat.stop();
        const auto msOf = [](qint64 ns) { return ns < 0 ? -1.0 : double(ns) / ms; };
        const Stall worst = m_stalls.empty() ? Stall{0, 0, Phase::launch} : m_stalls.front();
        const qint64 rss = statusKiB("VmRSS:");
        // Where the memory is: live heap, heap kept free by the allocator, and what trimming
        // the free heap gives back. Read after the figure above, which is the target's.
        const struct mallinfo2 heap = ::mallinfo2();
        ::malloc_trim(0);
        const qint64 trimmed = statusKiB("VmRSS:");
        std::printf("figures complete=%d stall=%.1f stallAt=%.0f stallPhase=%s menu=%.1f menuShow=%.1f "
                    "clickLate=%.1f firstFigures=%.0f tidy=%.0f cpuAfter=%.3f rss=%lld hwm=%lld viaMenu=%d "
                    "count=%d heapLive=%lld heapFree=%lld rssTrimmed=%lld\n",
                    complete, msOf(worst.late), msOf(worst.at), phaseName(worst.phase),
                    m_menuPaint < 0 ? -1.0 : msOf(m_menuPaint) - clickAtMs,
                    m_menuShow < 0 ? -1.0 : msOf(m_menuShow) - clickAtMs, msOf(m_clickFired) - clickAtMs,
                    msOf(m_firstFigures), m_empty < 0 ? -1.0 : msOf(m_empty - m_tidyStart), cpuAfter, rss,
                    statusKiB("VmHWM:"), m_viaMenu, m_model ? m_model->desktop().count() : -1,
                    qint64(heap.uordblks / 1024), qint64(heap.fordblks / 1024), trimmed);
        for (const Stall& stall : m_stalls)
            std::printf("stall %.1f ms ending %.0f ms after launch, %s\n", msOf(stall.late), msOf(stall.at),
                        phaseName(stall.phase));
        if (m_model && m_model->tidyState().lastTidy())
            std::printf("folder %s\n", qPrintable(m_model->tidyState().lastTidy()->folder));
        std::fflush(stdout);
        QCoreApplication::exit(complete ? 0 : 1);
    }

    AppDelegate& m_shell;
    AppModel* m_model = nullptr;
    const int m_expected;
    const QElapsedTimer& m_clock;
    QTimer m_beat;
    qint64 m_last = 0;
    std::vector<Stall> m_stalls;
    Phase m_phase = Phase::launch;
    qint64 m_clickFired = -1;
    qint64 m_menuShow = -1;
    qint64 m_menuPaint = -1;
    qint64 m_firstFigures = -1;
    qint64 m_tidyStart = -1;
    qint64 m_empty = -1;
    double m_cpuAtEmpty = 0;
    bool m_viaMenu = false;
};

// The program as main() builds it, with the script beside it.
int runProgram(int argc, char** argv, int expected) {
    QElapsedTimer sinceLaunch;
    sinceLaunch.start();
    const QStringList arguments{QString::fromLocal8Bit(argv[0])};
    SingleInstance instance(SingleInstance::runtimeFolder().path);
    if (instance.acquire() != SingleInstance::Claim::running) {
        std::fputs("bench_crowded: another copy holds the lock, or the runtime folder is not private\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorvanel"));
    QApplication::setDesktopFileName(QStringLiteral("sorvanel"));
    QApplication::setQuitOnLastWindowClosed(false);
    QuitOnSignal quitOnSignal;
    instance.listen();

    auto shell = std::make_unique<AppDelegate>(&AppModel::shared, arguments);
    // The offscreen platform has no tray; the shell would show its panel in a window instead.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        shell->setTrayCheck([] { return true; });
    Script script(*shell, expected, sinceLaunch);
    const int status = QApplication::exec();
    shell.reset();
    return status;
}

// --- The driver, in the parent ----------------------------------------------------------

struct Figures {
    bool ok = false;
    QHash<QString, QString> values;
    QStringList stalls;
    double makeMs = -1;
    double renameMs = -1;
    double value(const char* key) const {
        return values.value(QLatin1String(key), QStringLiteral("-1")).toDouble();
    }
};

// Renames every entry of `from` into `to` with nothing else around it: the least a tidy of
// that many items can cost. Milliseconds, or -1.
double renameLoop(const QString& from, const QString& to) {
    if (!QDir().mkpath(to))
        return -1;
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    BenchSupport::Stopwatch watch;
    DIR* folder = ::opendir(source.constData());
    if (!folder)
        return -1;
    const int sourceFd = ::dirfd(folder);
    const int targetFd = ::open(target.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int renamed = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (qstrcmp(entry->d_name, ".") == 0 || qstrcmp(entry->d_name, "..") == 0)
            continue;
        renamed += ::renameat(sourceFd, entry->d_name, targetFd, entry->d_name) == 0;
    }
    ::closedir(folder);
    ::close(targetFd);
    return renamed > 0 ? watch.elapsed().wall / 1e6 : -1;
}

// One launch of the program on a fresh home whose desktop holds `count` items.
Figures runOnce(const QProcessEnvironment& base, int count) {
    Figures figures;
    QTemporaryDir scratch;
    const QString home = scratch.path() + QStringLiteral("/home");
    const QString desktop = home + QStringLiteral("/Desktop");
    for (const char* folder : {"/.config/Sorvanel", "/Desktop", "/Documents", "/runtime"})
        QDir().mkpath(home + QLatin1String(folder));
    ::chmod(QFile::encodeName(home + QStringLiteral("/runtime")).constData(), 0700);
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    write(home + QStringLiteral("/.config/user-dirs.dirs"),
          "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
    // Welcomed, so that the panel does not open by itself; no tidy by schedule.
    write(home + QStringLiteral("/.config/Sorvanel/Sorvanel.conf"), "[General]\nwelcomed=true\nautoTidy=0\n");
    if (count > 0) {
        BenchSupport::Stopwatch watch;
        if (BenchSupport::makeItems(desktop, count).size() != count) {
            std::fprintf(stderr, "bench_crowded: could not make the desktop\n");
            return figures;
        }
        figures.makeMs = watch.elapsed().wall / 1e6;
    }

    QProcessEnvironment env = base;
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // BENCH_CROWDED_WRAP puts a profiler in front of the program and nothing else, e.g.
    // "perf record -F 999 --call-graph dwarf -o crowded.data --".
    QStringList command =
        qEnvironmentVariable("BENCH_CROWDED_WRAP").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    command << QCoreApplication::applicationFilePath() << QStringLiteral("--run") << QString::number(count);
    child.start(command.takeFirst(), command);
    if (!child.waitForFinished(int(giveUpMs) + 60000)) {
        child.kill();
        child.waitForFinished(5000);
    }
    QString folder;
    for (const QString& line :
         QString::fromLocal8Bit(child.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("figures "))) {
            for (const QString& pair : line.mid(8).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                figures.values.insert(pair.section(QLatin1Char('='), 0, 0),
                                      pair.section(QLatin1Char('='), 1));
        } else if (line.startsWith(QLatin1String("stall "))) {
            figures.stalls << line;
        } else if (line.startsWith(QLatin1String("folder "))) {
            folder = line.mid(7);
        }
    }
    figures.ok = figures.value("complete") == 1;
    if (figures.ok && count > 0 && !folder.isEmpty())
        figures.renameMs = renameLoop(folder, home + QStringLiteral("/floor"));
    return figures;
}

QString loadNow() {
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly)
               ? QString::fromLatin1(load.readAll()).section(QLatin1Char(' '), 0, 2)
               : QStringLiteral("?");
}

// The best (least) of a figure over the rounds, and its spread.
struct Spread {
    double best = -1, worst = -1;
};

Spread spreadOf(const std::vector<Figures>& runs, const std::function<double(const Figures&)>& of) {
    Spread spread;
    for (const Figures& run : runs) {
        const double value = of(run);
        if (!run.ok || value < 0)
            continue;
        spread.best = spread.best < 0 ? value : std::min(spread.best, value);
        spread.worst = std::max(spread.worst, value);
    }
    return spread;
}

void printFigure(const char* what, const Spread& s, const char* unit, double scale, int decimals,
                 const QString& target, bool pass, const QString& beside = {}) {
    const QString spread = QStringLiteral("[%1-%2]")
                               .arg(s.best * scale, 0, 'f', decimals)
                               .arg(s.worst * scale, 0, 'f', decimals);
    std::printf("  %-42s %9.*f %-3s %-16s %-18s %-4s  %s\n", what, decimals, s.best * scale, unit,
                qPrintable(spread), qPrintable(target),
                s.best < 0 ? "MISS"
                : pass     ? "PASS"
                           : "MISS",
                qPrintable(beside));
}

int drive(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    int rounds = 1;
    bool offscreen = false;
    std::vector<int> counts;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--rounds") && i + 1 < arguments.size())
            rounds = std::max(1, arguments[++i].toInt());
        else if (arguments[i] == QLatin1String("--offscreen"))
            offscreen = true;
        else if (arguments[i].toInt() > 0)
            counts.push_back(arguments[i].toInt());
    }
    if (counts.empty())
        counts = {50000, 100000};
    // The program under measure talks to the session bus and logind: never the user's own.
    if (qEnvironmentVariableIsEmpty("SORVANEL_TESTENV")) {
        std::fprintf(stderr,
                     "bench_crowded: run me inside scripts/testenv (private buses, a throw-away home)\n");
        return 2;
    }
    if (!offscreen && QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        std::fprintf(stderr, "bench_crowded: no Xvfb; on the offscreen platform instead\n");
        offscreen = true;
    }
    std::unique_ptr<BenchDisplay::Display> display;
    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    if (offscreen) {
        base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        display = std::make_unique<BenchDisplay::Display>();
        if (!display->ready()) {
            std::fprintf(stderr, "bench_crowded: Xvfb or trayer did not start\n");
            return 1;
        }
        base = display->env();
    }

    std::printf(
        "bench_crowded: the whole tray program with N items on its watched desktop (%s), %d round%s\n",
        offscreen ? "offscreen platform" : "Xvfb, trayer as the tray host", rounds, rounds > 1 ? "s" : "");
    std::printf("  load average before: %s\n", qPrintable(loadNow()));
    std::vector<int> all{0};
    all.insert(all.end(), counts.begin(), counts.end());
    std::vector<std::vector<Figures>> runs(all.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < all.size(); ++i) {
            Figures figures = runOnce(base, all[i]);
            std::printf(
                "  round %d, %6d items: %s stall %s ms (%s, %s ms in), menu %s ms, figures at %s ms, "
                "tidy %s ms, CPU after %s s, RSS %lld KiB (peak %lld; live heap %lld, free heap %lld, "
                "%lld after trimming), made in %.0f ms, rename loop %.0f ms\n",
                round + 1, all[i], figures.ok ? "" : "INCOMPLETE",
                qPrintable(figures.values.value(QStringLiteral("stall"))),
                qPrintable(figures.values.value(QStringLiteral("stallPhase"))),
                qPrintable(figures.values.value(QStringLiteral("stallAt"))),
                qPrintable(figures.values.value(QStringLiteral("menu"))),
                qPrintable(figures.values.value(QStringLiteral("firstFigures"))),
                qPrintable(figures.values.value(QStringLiteral("tidy"))),
                qPrintable(figures.values.value(QStringLiteral("cpuAfter"))), qint64(figures.value("rss")),
                qint64(figures.value("hwm")), qint64(figures.value("heapLive")),
                qint64(figures.value("heapFree")), qint64(figures.value("rssTrimmed")), figures.makeMs,
                figures.renameMs);
            for (const QString& stall : std::as_const(figures.stalls))
                std::printf("      %s\n", qPrintable(stall));
            runs[i].push_back(std::move(figures));
        }
    }
    std::printf("  load average after: %s\n\n", qPrintable(loadNow()));

    const auto figure = [](const char* key) { return [key](const Figures& f) { return f.value(key); }; };
    const Spread idleMenu = spreadOf(runs[0], figure("menu"));
    const Spread idleCpu = spreadOf(runs[0], figure("cpuAfter"));
    const Spread idleRss = spreadOf(runs[0], figure("rss"));
    const double memoryLimit = 1.5 * idleRss.best + 10 * 1024;
    for (size_t i = 0; i < all.size(); ++i) {
        const std::vector<Figures>& set = runs[i];
        std::printf("%s (best of %d [spread]):\n",
                    all[i] ? qPrintable(QStringLiteral("%1 items").arg(all[i])) : "Idle, empty desktop",
                    rounds);
        const Spread stall = spreadOf(set, figure("stall"));
        const Spread menu = spreadOf(set, figure("menu"));
        const Spread cpu = spreadOf(set, figure("cpuAfter"));
        const Spread rss = spreadOf(set, figure("rss"));
        printFigure("longest main-thread stall", stall, "ms", 1, 1, QStringLiteral("<= 50 ms"),
                    stall.best <= 50);
        printFigure("right click until the menu is drawn", menu, "ms", 1, 1, QStringLiteral("<= 200 ms"),
                    menu.best <= 200,
                    i ? QStringLiteral("idle %1 ms").arg(idleMenu.best, 0, 'f', 1) : QString());
        printFigure("CPU in the 3 s after the desktop empties", cpu, "s", 1, 3, QStringLiteral("< 0.1 s"),
                    cpu.best < 0.1, i ? QStringLiteral("idle %1 s").arg(idleCpu.best, 0, 'f', 3) : QString());
        if (i) {
            printFigure("resident memory then", rss, "MiB", 1 / 1024.0, 1,
                        QStringLiteral("<= %1 MiB").arg(memoryLimit / 1024, 0, 'f', 1),
                        rss.best <= memoryLimit,
                        QStringLiteral("idle %1 MiB").arg(idleRss.best / 1024, 0, 'f', 1));
            const Spread make = spreadOf(set, [](const Figures& f) { return f.makeMs; });
            const Spread rename = spreadOf(set, [](const Figures& f) { return f.renameMs; });
            const Spread tidy = spreadOf(set, figure("tidy"));
            const Spread first = spreadOf(set, figure("firstFigures"));
            std::printf(
                "  %-42s %9.0f ms  %-16s (floors: making the items %.0f ms, a plain rename loop %.0f ms)\n",
                "tidy until the desktop is empty", tidy.best,
                qPrintable(QStringLiteral("[%1-%2]").arg(tidy.best, 0, 'f', 0).arg(tidy.worst, 0, 'f', 0)),
                make.best, rename.best);
            std::printf("  %-42s %9.0f ms  after launch\n", "first figures in", first.best);
        } else {
            std::printf("  %-42s %9.1f MiB\n", "resident memory then", idleRss.best / 1024);
        }
        std::printf("\n");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && qstrcmp(argv[1], "--run") == 0)
        return runProgram(argc, argv, std::atoi(argv[2]));
    return drive(argc, argv);
}
