// SPDX-License-Identifier: GPL-3.0-or-later
#include "JsonPull.h"

#include <cerrno>
#include <charconv>
#include <cmath>

#include <unistd.h>

namespace {

// Pulls JSON values one by one out of a byte buffer that is refilled from a descriptor, or that
// holds the whole text from the start. The value readers look at the next byte with peek() or
// consume it with get(), and both call more() once the buffer is used up, so a value may run
// across two chunks. Errors end in fail(), which empties the buffer and drops the descriptor, so
// that later reads find nothing. The descriptor is never closed here; that stays with the caller.
constexpr qsizetype chunk = 1 << 20;
constexpr int deepest = 64;

int hexDigit(int c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Bytes that are not UTF-8 are no JSON text: such a file was never written by us.
bool validUtf8(const QByteArray& bytes) {
    for (const char c : bytes) {
        // Invalid bytes decode to U+FFFD, so encoding the result again gives different bytes. Pure
        // ASCII never gets this far.
        if (uchar(c) >= 0x80)
            return QString::fromUtf8(bytes).toUtf8() == bytes;
    }
    return true;
}

} // namespace

JsonPull::JsonPull(int fd, qint64 cap)
    : m_fd(fd)
    , m_left(cap + 1) {} // one byte beyond the cap tells a file that is too large

// m_fd stays -1, so more() reports the end as soon as these bytes are used up.
JsonPull::JsonPull(const QByteArray& text)
    : m_buffer(text) {}

bool JsonPull::fail() {
    m_failed = true;
    m_buffer.clear();
    m_at = 0;
    m_fd = -1;
    return false;
}

bool JsonPull::more() {
    if (m_failed || m_fd < 0)
        return false;
    m_buffer.resize(chunk);
    m_at = 0;
    for (;;) {
        // With a cap of 10, m_left starts at 11: a file of 10 bytes leaves 1 and the next read
        // finds the end, while an eleventh byte brings it to 0 and fails.
        const ssize_t n = ::read(m_fd, m_buffer.data(), size_t(qMin<qint64>(chunk, m_left)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_buffer.clear();
            if (n < 0)
                fail();
            m_fd = -1;
            return false;
        }
        m_left -= n;
        if (m_left <= 0)
            return fail();
        m_buffer.resize(n);
        return true;
    }
}

int JsonPull::get() {
    if (m_at >= m_buffer.size() && !more())
        return -1;
    // Through uchar, byte 0xFF comes back as 255 and can't be mistaken for the -1 that marks the
    // end.
    return uchar(m_buffer.at(m_at++));
}

char JsonPull::peek() {
    for (;;) {
        if (m_at >= m_buffer.size() && !more())
            return 0;
        const char c = m_buffer.at(m_at);
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return c;
        ++m_at;
    }
}

bool JsonPull::take(char c) {
    // peek() gives 0 at the end, so a `c` of 0 must not count as a match.
    if (peek() != c || c == 0)
        return fail();
    ++m_at;
    return true;
}

bool JsonPull::atEnd() {
    return peek() == 0 && !m_failed;
}

bool JsonPull::escape(QString& out, QByteArray& run) {
    const int c = get();
    char plain = 0;
    switch (c) {
    case '"':
    case '\\':
    case '/':
        plain = char(c);
        break;
    case 'b':
        plain = '\b';
        break;
    case 'f':
        plain = '\f';
        break;
    case 'n':
        plain = '\n';
        break;
    case 'r':
        plain = '\r';
        break;
    case 't':
        plain = '\t';
        break;
    case 'u': {
        int unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigit(get());
            if (digit < 0)
                return fail();
            // For 00e9 the unit goes 0, 0, 14, 233. The end of the text gives digit -1 and fails
            // above.
            unit = unit * 16 + digit;
        }
        // The bytes before the escape must be decoded first to keep their order, and must be whole
        // characters by themselves: an escape can't split a UTF-8 sequence.
        if (!validUtf8(run))
            return fail();
        out.append(QString::fromUtf8(run));
        run.resize(0);
        // A pair of surrogates comes as two escapes and makes one character in the string
        // by itself; a lone one stays as it is.
        out.append(QChar(char16_t(unit)));
        return true;
    }
    default:
        return fail();
    }
    // Simple escapes are ASCII, so they join the raw bytes and are decoded with them.
    run.append(plain);
    return true;
}

std::optional<QString> JsonPull::string() {
    if (!take('"'))
        return std::nullopt;
    QString out;
    // Kept as bytes until an escape or the closing quote, since a character may be cut in two by
    // the end of a chunk.
    QByteArray run;
    for (;;) {
        // The bytes up to the next quote, backslash or control byte go in as one run.
        qsizetype end = m_at;
        while (end < m_buffer.size()) {
            const uchar c = uchar(m_buffer.at(end));
            if (c == '"' || c == '\\' || c < 0x20)
                break;
            ++end;
        }
        run.append(m_buffer.constData() + m_at, end - m_at);
        m_at = end;
        const int c = get();
        if (c == '"')
            break;
        if (c == '\\') {
            if (!escape(out, run))
                return std::nullopt;
            continue;
        }
        if (c < 0x20) { // the end of the text, or a control byte that JSON does not allow raw
            fail();
            return std::nullopt;
        }
        run.append(char(c)); // the first byte of the next chunk
    }
    if (!validUtf8(run)) {
        fail();
        return std::nullopt;
    }
    if (out.isEmpty())
        return QString::fromUtf8(run);
    out.append(QString::fromUtf8(run));
    return out;
}

std::optional<double> JsonPull::number() {
    const char first = peek();
    if (first != '-' && (first < '0' || first > '9')) {
        fail();
        return std::nullopt;
    }
    QByteArray text;
    for (;;) {
        if (m_at >= m_buffer.size() && !more())
            break;
        // Read directly, not through peek(), which would skip white space and join "1 2" into one
        // number.
        const char c = m_buffer.at(m_at);
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'))
            break;
        text.append(c);
        ++m_at;
        if (text.size() > 64) {
            fail();
            return std::nullopt;
        }
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.constData(), text.constData() + text.size(), value);
    // All of the text must be used: "1-2" stops at the second sign and fails, as does 1e999, which
    // is out of range.
    if (error != std::errc() || end != text.constData() + text.size() || !std::isfinite(value)) {
        fail();
        return std::nullopt;
    }
    return value;
}

bool JsonPull::literal(const char* word) {
    for (const char* at = word; *at; ++at) {
        if (get() != uchar(*at))
            return fail();
    }
    return true;
}

std::optional<bool> JsonPull::boolean() {
    const char c = peek();
    if (c == 't' && literal("true"))
        return true;
    if (c == 'f' && literal("false"))
        return false;
    fail();
    return std::nullopt;
}

bool JsonPull::skip() {
    return skip(0);
}

bool JsonPull::skip(int depth) {
    // Bounds the recursion: the outermost value has depth 0, so a value inside 65 brackets fails.
    if (depth > deepest)
        return fail();
    const char c = peek();
    switch (c) {
    case '"':
        return bool(string());
    case 't':
    case 'f':
        return bool(boolean());
    case 'n':
        return literal("null");
    case '[':
    case '{': {
        const char close = c == '[' ? ']' : '}';
        ++m_at;
        // Only an empty container may close here. After a comma a value or key must follow, so
        // "[1,]" fails in number().
        if (peek() == close) {
            ++m_at;
            return true;
        }
        for (;;) {
            if (c == '{' && !(string() && take(':')))
                return false;
            if (!skip(depth + 1))
                return false;
            if (peek() == close) {
                ++m_at;
                return true;
            }
            if (!take(','))
                return false;
        }
    }
    default:
        return bool(number());
    }
}
