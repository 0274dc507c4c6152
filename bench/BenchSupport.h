// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

// Shared by the benchmark programs: a scratch desktop of mixed items and the figures.
namespace BenchSupport {

// The count from the first argument, else `fallback`.
inline int countFrom(int argc, char** argv, int fallback) {
    const int given = argc > 1 ? std::atoi(argv[1]) : 0;
    return given > 0 ? given : fallback;
}

// `count` items in `folder`, named like a real desktop's, of mixed kinds; every 500th is
// a folder with a file in it. Returns the names, or an empty list when writing failed.
inline QStringList makeItems(const QString& folder, int count) {
    static const char* const names[][2] = {
        {"IMG_", ".jpg"},   {"Invoice ", ".pdf"}, {"notes ", ".txt"}, {"backup ", ".zip"},
        {"track ", ".mp3"}, {"script_", ".py"},   {"README ", ""},
    };
    if (!QDir().mkpath(folder))
        return {};
    QStringList made;
    made.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString number = QString::number(i + 1);
        if (i % 500 == 499) {
            const QString name = QStringLiteral("Folder ") + number;
            QFile inside(folder + QLatin1Char('/') + name + QStringLiteral("/inside.txt"));
            if (!QDir().mkdir(folder + QLatin1Char('/') + name) || !inside.open(QIODevice::WriteOnly))
                return {};
            made.append(name);
            continue;
        }
        const auto& [prefix, extension] = names[i % 7];
        const QString name = QLatin1String(prefix) + number + QLatin1String(extension);
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly) || file.write("x", 1) != 1)
            return {};
        made.append(name);
    }
    return made;
}

// Wall-clock and CPU time of the calling thread. On a busy machine the wall time also
// counts waiting for a processor, so both are shown.
struct Sample {
    qint64 wall = 0; // nanoseconds
    qint64 cpu = 0;
};

class Stopwatch {
public:
    Stopwatch() { restart(); }
    void restart() {
        m_wall.start();
        m_cpu = threadCpu();
    }
    Sample elapsed() const { return {m_wall.nsecsElapsed(), threadCpu() - m_cpu}; }

private:
    static qint64 threadCpu() {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }
    QElapsedTimer m_wall;
    qint64 m_cpu = 0;
};

// The median of each measure on its own.
inline Sample median(const std::vector<Sample>& samples) {
    const auto middle = [](std::vector<qint64> values) {
        std::sort(values.begin(), values.end());
        const size_t half = values.size() / 2;
        return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
    };
    std::vector<qint64> wall, cpu;
    for (const Sample& sample : samples) {
        wall.push_back(sample.wall);
        cpu.push_back(sample.cpu);
    }
    return {middle(wall), middle(cpu)};
}

inline Sample operator+(const Sample& a, const Sample& b) {
    return {a.wall + b.wall, a.cpu + b.cpu};
}

inline void printHeader() {
    std::printf("  %-40s %10s %9s %10s\n", "", "wall ms", "us/item", "cpu us/item");
}

inline void printLine(const char* what, const Sample& sample, int items) {
    std::printf("  %-40s %10.1f %9.2f %10.2f\n", what, sample.wall / 1e6, sample.wall / 1e3 / items,
                sample.cpu / 1e3 / items);
}

// The target applies to the wall-clock ratio; the CPU ratio shows what load did to it.
inline void printRatio(const char* what, const Sample& measured, const Sample& floor, double target) {
    const double ratio = double(measured.wall) / double(floor.wall);
    std::printf("  %-40s %9.2fx  (cpu %.2fx; target <= %.1fx: %s)\n", what, ratio,
                double(measured.cpu) / double(floor.cpu), target, ratio <= target ? "met" : "MISSED");
}

// Starts the built program with `desktop` as its demonstration desktop, its error output
// silenced; its process id, or 0 when it did not start.
inline pid_t startProgram(const std::string& build, const std::string& desktop) {
    const std::string program = build + "/sorvanel";
    std::vector<char*> arguments{const_cast<char*>(program.c_str()), const_cast<char*>("--demo-desktop"),
                                 const_cast<char*>(desktop.c_str()), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t started = 0;
    if (posix_spawn(&started, program.c_str(), &quiet, nullptr, arguments.data(), environ) != 0)
        started = 0;
    posix_spawn_file_actions_destroy(&quiet);
    return started;
}

} // namespace BenchSupport
