// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

// Turns the argument list into flags and optional folders, and holds the help text. A self-test
// request is decided first and returns at once, leaving the other fields at their defaults.
// Otherwise the options are looked up independently, in any position, and unknown arguments such
// as --preview pass without an error.
CommandLine CommandLine::parse(const QStringList& arguments) {
    CommandLine result;
    // With no folder after it, --self-test fails the size check and parsing goes on as for a
    // normal launch.
    if (arguments.size() >= 3 && arguments.at(1) == QLatin1String("--self-test")) {
        result.selfTestScratch = arguments.at(2);
        return result;
    }
    result.help = arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"));
    result.version = arguments.contains(QLatin1String("--version"));
    const qsizetype at = arguments.indexOf(QLatin1String("--demo-desktop"));
    // The next argument is taken as it stands: "--demo-desktop --help" sets help and also makes
    // "--help" the folder. As the last argument, the option leaves demoDesktop unset.
    if (at >= 0 && at + 1 < arguments.size())
        result.demoDesktop = arguments.at(at + 1);
    return result;
}

QString CommandLine::usage() {
    return QStringLiteral(
        "Usage: sorvanel [--demo-desktop FOLDER]\n"
        "       sorvanel --self-test FOLDER\n"
        "Keeps the machine awake on request and tidies the desktop into dated archive folders,\n"
        "from an eye in the system tray. A second launch opens the running copy's panel.\n"
        "\n"
        "  --demo-desktop FOLDER  tidy FOLDER instead of the desktop: a tidy moves FOLDER's items\n"
        "                         into the archive (refused for home, a folder above it, or one\n"
        "                         holding the archive)\n"
        "  --self-test FOLDER     check the tidy engine and Keep Awake in a new folder made inside\n"
        "                         FOLDER and removed afterwards; nothing else in FOLDER is touched\n"
        "                         (refused for home, the desktop, documents, the archive and any\n"
        "                         folder holding them); exits with 0 when all checks passed\n"
        "  --preview              show the panel and settings for screenshots (see sorvanel(1))\n"
        "  -h, --help             show this help and exit\n"
        "  --version              show the version and exit\n"
        "\n"
        "Scripts drive the running program with sorvanelctl(1).\n");
}
