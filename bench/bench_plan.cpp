// SPDX-License-Identifier: GPL-3.0-or-later
// `sorvanelctl tidy --dry-run` against the running program on a desktop of N empty files
// with 60-character names (default 1,000,000): the streamed plan's wall time, the peak
// resident memory of the program and of sorvanelctl, and that the one-message PlanTidy
// refuses a plan too large for the bus rather than losing the connection. Floor, measured
// in the same run: listing the folder with lstat of every entry (the least any plan needs).
// Run inside scripts/testenv.
//   bench_plan [items]
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs `argv` with standard output to `out` and standard error to `err`; its exit status.
int run(const std::vector<std::string>& argv, const char* out = "/dev/null", const char* err = "/dev/null") {
    std::vector<char*> args;
    for (const std::string& argument : argv)
        args.push_back(const_cast<char*>(argument.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err, O_WRONLY | O_CREAT | O_TRUNC, 0600);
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

// The peak resident memory of process `pid` so far, in MB.
double peakMb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    }
    return -1;
}

// Resets the peak resident memory of `pid` to what it holds now.
void resetPeak(pid_t pid) {
    std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
}

long lines(const std::string& path) {
    std::ifstream in(path);
    long count = 0;
    for (std::string line; std::getline(in, line);)
        ++count;
    return count;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int items = BenchSupport::countFrom(argc, argv, 1000000);
    if (qEnvironmentVariableIsEmpty("SORVANEL_TESTENV")) {
        std::fputs("bench_plan: run me inside scripts/testenv\n", stderr);
        return 2;
    }
    const std::string build = QCoreApplication::applicationDirPath().toStdString() + "/..";
    const std::string ctl = build + "/sorvanelctl";
    QTemporaryDir scratch;
    const std::string desktop = scratch.path().toStdString() + "/Desktop";
    const std::string config = scratch.path().toStdString() + "/config";
    mkdir(desktop.c_str(), 0700);
    mkdir(config.c_str(), 0700);
    mkdir((config + "/Sorvanel").c_str(), 0700);
    std::ofstream(config + "/Sorvanel/Sorvanel.conf") << "[General]\nwelcomed=true\n";

    auto start = std::chrono::steady_clock::now();
    const std::string padding(48, 'x');
    for (int i = 0; i < items; ++i) {
        char name[128];
        std::snprintf(name, sizeof name, "%s/%s %09d.txt", desktop.c_str(), padding.c_str(), i);
        const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            std::perror("bench_plan: creating the desktop");
            return 1;
        }
        ::close(fd);
    }
    std::printf("%d empty files made in %.1f s\n", items, secondsSince(start));

    // The floor: every entry listed and looked at once.
    start = std::chrono::steady_clock::now();
    long listed = 0;
    if (DIR* folder = opendir(desktop.c_str())) {
        while (const dirent* entry = readdir(folder)) {
            struct stat info;
            if (fstatat(dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
                ++listed;
        }
        closedir(folder);
    }
    const double floor = secondsSince(start);

    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const pid_t sorvanel = BenchSupport::startProgram(build, desktop);
    if (sorvanel == 0) {
        std::fputs("bench_plan: the program did not start\n", stderr);
        return 1;
    }
    int waited = 0;
    while (run({ctl, "status"}) != 0 && ++waited < 600)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Its first listing of the desktop, which the dry run is not to be charged with.
    const std::string statusOut = scratch.path().toStdString() + "/status";
    for (int i = 0; i < 1200; ++i) {
        run({ctl, "status"}, statusOut.c_str());
        if (slurp(statusOut).find("Desktop: 0 items") == std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double idleMb = peakMb(sorvanel);
    resetPeak(sorvanel);

    const std::string planOut = scratch.path().toStdString() + "/plan";
    const std::string planErr = scratch.path().toStdString() + "/plan-errors";
    start = std::chrono::steady_clock::now();
    const int planned = run({ctl, "tidy", "--dry-run"}, planOut.c_str(), planErr.c_str());
    const double planSeconds = secondsSince(start);
    const double programMb = peakMb(sorvanel);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    const long planLines = lines(planOut);

    // The one-message plan: refused, and the program still on the bus afterwards.
    const std::string oldErr = scratch.path().toStdString() + "/old-errors";
    start = std::chrono::steady_clock::now();
    run({"dbus-send", "--session", "--print-reply", "--reply-timeout=600000", "--dest=org.sorvanel.Sorvanel",
         "/org/sorvanel/Sorvanel", "org.sorvanel.Sorvanel.PlanTidy"},
        "/dev/null", oldErr.c_str());
    const double oldSeconds = secondsSince(start);
    const std::string refusal = slurp(oldErr);
    const bool stillThere = run({ctl, "status"}) == 0;
    const double oldMb = peakMb(sorvanel);
    kill(sorvanel, SIGTERM);
    waitpid(sorvanel, nullptr, 0);

    std::printf("listing with lstat (floor): %ld entries in %.2f s\n", listed - 2, floor);
    std::printf("sorvanelctl tidy --dry-run: status %d, %ld lines in %.2f s (%.1f x the floor)\n", planned,
                planLines, planSeconds, planSeconds / floor);
    std::printf("peak resident memory: program %.0f MB idle (its own listing), %.0f MB during the dry run; "
                "sorvanelctl %.0f MB\n",
                idleMb, programMb, double(children.ru_maxrss) / 1024);
    std::printf("PlanTidy in one message: %.1f s, peak %.0f MB, answered: %s", oldSeconds, oldMb,
                refusal.empty() ? "(a reply)\n" : refusal.c_str());
    std::printf("still on the bus afterwards: %s\n", stillThere ? "yes" : "NO");
    if (!slurp(planErr).empty())
        std::printf("dry run said: %s", slurp(planErr).c_str());
    return planned == 0 && planLines == items && stillThere ? 0 : 1;
}
