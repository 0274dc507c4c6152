// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reads one JSON text a value at a time, from a file in chunks or from bytes in memory,
// so that a large record is never held twice. Strings keep the lone surrogates that
// stand for bytes of a file name that are not UTF-8 (FileName.h). Any error, and more
// than `cap` bytes, fails the whole read: every call after the first failure fails too.
class JsonPull {
public:
    JsonPull(int fd, qint64 cap);
    explicit JsonPull(const QByteArray& text);

    bool failed() const { return m_failed; }
    // The next byte that is not white space, left in place; 0 at the end or after a failure.
    char peek();
    // Takes `c` as the next byte that is not white space.
    bool take(char c);
    std::optional<QString> string();
    std::optional<double> number();
    std::optional<bool> boolean();
    // Skips one value of any kind.
    bool skip();
    // True when nothing but white space is left.
    bool atEnd();

private:
    bool more();
    int get(); // the next byte, or -1
    bool fail();
    bool skip(int depth);
    bool literal(const char* word);
    bool escape(QString& out, QByteArray& run);

    int m_fd = -1;
    qint64 m_left = 0; // bytes that may still be read from the file
    QByteArray m_buffer;
    qsizetype m_at = 0;
    bool m_failed = false;
};
