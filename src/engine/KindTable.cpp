// SPDX-License-Identifier: GPL-3.0-or-later
#include "KindTable.h"

#include <QStringList>

#include <algorithm>

namespace KindTable {

namespace {

// The two values of a rule's last argument. Exact means that ancestors are not looked at; it does
// not switch off a trailing star in the pattern.
constexpr bool exact = false;
constexpr bool inherited = true;

Rule rule(const char* kind, const char* type, bool withDescendants, const char* formerly = "") {
    return {QLatin1String(kind), QLatin1String(type), withDescendants, QLatin1String(formerly)};
}

// The fourth argument of a rule is the name shared-mime-info used before 2.4 (Debian 12
// has 2.2), which still answers with it.
QList<Rule> build() {
    return {
        // Exact types only: scripts and JSON inherit application/x-executable.
        rule("Apps", "application/x-executable", exact),
        rule("Apps", "application/x-desktop", exact), // a launcher (link entries are Shortcuts)
        rule("Apps", "application/vnd.appimage", exact),
        rule("Apps", "application/x-iso9660-appimage", exact),

        // The media type itself, not ancestors: video/x-mjpeg inherits image/jpeg and
        // audio/x-m4r inherits video/mp4.
        rule("Images", "image/*", exact),
        rule("Videos", "video/*", exact),
        rule("Audio", "audio/*", exact),

        // Disk images, and the packages that install software.
        rule("Installers", "application/x-apple-diskimage", inherited),
        rule("Installers", "application/vnd.efi.img", inherited,
             "application/x-raw-disk-image"), // .img; .iso inherits it
        rule("Installers", "application/x-qemu-disk", exact),
        rule("Installers", "application/x-vdi-disk", exact),
        rule("Installers", "application/x-vhd-disk", exact),
        rule("Installers", "application/x-vhdx-disk", exact),
        rule("Installers", "application/x-vmdk-disk", exact),
        rule("Installers", "application/x-xar", exact), // the flat installer package, .pkg
        rule("Installers", "application/vnd.debian.binary-package", exact),
        rule("Installers", "application/x-rpm", exact),
        rule("Installers", "application/vnd.flatpak", exact),
        rule("Installers", "application/vnd.flatpak.ref", exact),
        rule("Installers", "application/vnd.snap", exact),
        rule("Installers", "application/x-msi", exact),
        rule("Installers", "application/vnd.android.package-archive", exact),

        // Zip exactly: office documents, e-books and Java archives all inherit it. The
        // compressors may count descendants: those are compressed tars and the like.
        rule("Archives", "application/zip", exact),
        rule("Archives", "application/java-archive", exact, "application/x-java-archive"),
        rule("Archives", "application/gzip", inherited),
        rule("Archives", "application/x-bzip2", inherited, "application/x-bzip"),
        rule("Archives", "application/x-bzip1", inherited,
             "application/x-bzip"), // .bz, once one type with .bz2
        rule("Archives", "application/x-xz", inherited),
        rule("Archives", "application/zstd", inherited),
        rule("Archives", "application/x-lzma", inherited),
        rule("Archives", "application/x-lz4", inherited),
        rule("Archives", "application/x-lzip", inherited),
        rule("Archives", "application/x-lzop", inherited),
        rule("Archives", "application/x-lrzip", inherited),
        rule("Archives", "application/x-compress", inherited),
        rule("Archives", "application/x-tar", inherited),
        rule("Archives", "application/x-cpio", inherited),
        rule("Archives", "application/x-7z-compressed", inherited),
        rule("Archives", "application/vnd.rar", inherited),
        rule("Archives", "application/x-lha", exact),
        rule("Archives", "application/x-arj", exact),
        rule("Archives", "application/x-stuffit", exact),
        rule("Archives", "application/vnd.ms-cab-compressed", exact),

        // Windows programs inherit application/x-executable since 2.4: they are not code.
        rule("Other", "application/x-msdownload", inherited, "application/x-ms-dos-executable"),

        // Before Documents, since all of these are also text. Interpreted scripts (Python,
        // shell, Perl, Ruby, Lua, JavaScript, JSON) inherit application/x-executable.
        rule("Code", "application/json", inherited),
        rule("Code", "application/x-executable", inherited),
        rule("Code", "text/x-csrc", inherited), // C, C++, headers, Java, C#, Objective-C, Vala
        rule("Code", "text/rust", exact),
        rule("Code", "text/x-go", exact),
        rule("Code", "text/x-kotlin", exact),
        rule("Code", "text/x-scala", exact),
        rule("Code", "application/vnd.dart", exact, "text/x-dart"),
        rule("Code", "text/x-haskell", exact),
        rule("Code", "text/x-ocaml", exact),
        rule("Code", "text/x-erlang", exact),
        rule("Code", "text/x-elixir", exact),
        rule("Code", "text/x-common-lisp", exact),
        rule("Code", "text/x-scheme", exact),
        rule("Code", "text/x-emacs-lisp", exact),
        rule("Code", "text/x-pascal", exact),
        rule("Code", "text/x-fortran", exact),
        rule("Code", "text/x-adasrc", exact),
        rule("Code", "text/x-cobol", exact),
        rule("Code", "text/x-matlab", exact),
        rule("Code", "text/x-qml", exact),
        rule("Code", "text/x-verilog", inherited),
        rule("Code", "text/x-vhdl", exact),
        rule("Code", "text/tcl", exact),
        rule("Code", "text/vbscript", exact),
        rule("Code", "text/css", exact),
        rule("Code", "text/x-scss", exact),
        rule("Code", "text/x-sass", exact),
        rule("Code", "application/x-php", exact),
        rule("Code", "application/sql", exact),
        rule("Code", "application/vnd.coffeescript", exact),
        rule("Code", "text/x-makefile", exact),
        rule("Code", "text/x-cmake", exact),
        rule("Code", "text/x-meson", exact),

        // Text covers CSV, HTML, XML, Markdown, RTF and the flat office formats.
        rule("Documents", "application/pdf", inherited),
        rule("Documents", "text/plain", inherited),
        rule("Documents", "application/msword", inherited),
        rule("Documents", "application/vnd.ms-word*", exact),
        rule("Documents", "application/vnd.ms-excel*", exact),
        rule("Documents", "application/vnd.ms-powerpoint*", exact),
        rule("Documents", "application/vnd.openxmlformats-officedocument.*", exact),
        rule("Documents", "application/vnd.oasis.opendocument.*", exact),
        rule("Documents", "application/vnd.apple.pages", exact),
        rule("Documents", "application/vnd.apple.numbers", exact),
        rule("Documents", "application/vnd.apple.keynote", exact),
        rule("Documents", "application/epub+zip", exact),
        rule("Documents", "application/oxps", exact),
        rule("Documents", "application/vnd.ms-xpsdocument", exact),
        rule("Documents", "application/vnd.wordperfect", exact),
    };
}

// A star counts only as the last character and stands for any ending, including none:
// "application/vnd.ms-excel*" takes both application/vnd.ms-excel and the longer names that begin
// with it. A star anywhere else would be compared as a plain character. Case matters in both
// branches.
bool matches(QLatin1String pattern, const QString& name) {
    if (pattern.endsWith(QLatin1Char('*')))
        return name.startsWith(pattern.chopped(1));
    return name == pattern;
}

} // namespace

const QList<Rule>& rules() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; C++ makes this initialisation safe when several threads call at once.
    static const QList<Rule> table = build();
    return table;
}

QString kindOf(const QMimeType& type) {
    return kindOf(type.name(), type.allAncestors());
}

QString kindOf(const QString& name, const QStringList& ancestors) {
    for (const Rule& rule : rules()) {
        const auto matchesRule = [&](const QString& n) {
            return matches(rule.type, n) || (!rule.formerly.isEmpty() && n == rule.formerly);
        };
        if (matchesRule(name) ||
            (rule.inherited && std::any_of(ancestors.begin(), ancestors.end(), matchesRule)))
            return QString(rule.kind);
    }
    return {};
}

} // namespace KindTable
