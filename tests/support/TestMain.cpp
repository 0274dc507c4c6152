// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestMain.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

// The entry of a layer's test program: runs the class named by the first argument, or
// every class, each in a process of its own, so that one class's state never reaches another.

namespace {

std::map<std::string, TestMain::Run>& registry() {
    static std::map<std::string, TestMain::Run> tests;
    return tests;
}

std::string baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    std::string name = slash ? slash + 1 : path;
    const std::string::size_type dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s (NAME [QtTest options] | --all | --list)\nNAME is one of:\n", program);
    for (const auto& entry : registry())
        std::fprintf(stderr, "  %s\n", entry.first.c_str());
    return 2;
}

// Each class in a child process of its own; the number of classes that failed.
int runAll() {
    int failed = 0;
    for (const auto& entry : registry()) {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child < 0) {
            std::perror("fork");
            return 1;
        }
        if (child == 0) {
            const char* args[] = {"/proc/self/exe", entry.first.c_str(), nullptr};
            execv(args[0], const_cast<char**>(args));
            std::perror("execv");
            _exit(127);
        }
        int status = 0;
        while (waitpid(child, &status, 0) < 0) {}
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "FAILED: %s\n", entry.first.c_str());
            ++failed;
        }
    }
    return failed;
}

} // namespace

bool TestMain::add(const char* file, Run run) {
    registry()[baseName(file)] = run;
    return true;
}

int main(int argc, char** argv) {
    if (argc < 2)
        return usage(argv[0]);
    if (std::strcmp(argv[1], "--list") == 0) {
        for (const auto& entry : registry())
            std::printf("%s\n", entry.first.c_str());
        return 0;
    }
    if (std::strcmp(argv[1], "--all") == 0)
        return runAll() == 0 ? 0 : 1;
    const auto found = registry().find(argv[1]);
    if (found == registry().end())
        return usage(argv[0]);

    // The class sees the command line its own program saw: its name as the program's
    // (which is also the application's name), then the options after it.
    std::string program = argv[0];
    const std::string::size_type slash = program.rfind('/');
    program = (slash == std::string::npos ? std::string() : program.substr(0, slash + 1)) + found->first;
    std::vector<char*> args;
    args.push_back(program.data());
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    int count = argc - 1;
    return found->second(count, args.data());
}
