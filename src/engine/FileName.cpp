// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileName.h"

#include <cstring>

namespace {

constexpr char16_t rawBase = 0xdc00; // U+DC80..U+DCFF hold the bytes 0x80..0xFF

// A low surrogate that follows a high one is half of a character above U+FFFF; only a
// lone one stands for a byte. Decoding never leaves a high surrogate alone.
bool isRaw(const char16_t* units, qsizetype i) {
    return units[i] >= 0xdc80 && units[i] <= 0xdcff && !(i > 0 && QChar::isHighSurrogate(units[i - 1]));
}

const char16_t* unitsOf(const QString& text) {
    return reinterpret_cast<const char16_t*>(text.constData());
}

bool isContinuation(uchar byte) {
    return (byte & 0xc0) == 0x80;
}

// The length of the valid UTF-8 sequence at `at`, or 0 when its first byte is not the
// start of one: no overlong forms, no surrogates, nothing above U+10FFFF.
int sequenceLength(const uchar* at, const uchar* end, char32_t& code) {
    const uchar lead = at[0];
    int length = 0;
    char32_t least = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1f;
        least = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0f;
        least = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name is invalid; this check also keeps the loop below
    // from reading past the end.
    if (end - at < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if (!isContinuation(at[i]))
            return 0;
        code = (code << 6) | (at[i] & 0x3f);
    }
    // Catches what the lead byte lets through: E0 80 80 adds up to 0, below the least value 0x800
    // for three bytes, and ED A0 80 gives the surrogate U+D800.
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return length;
}

QString decodeMixed(const uchar* at, const uchar* end) {
    QString text;
    text.reserve(end - at);
    while (at < end) {
        if (*at < 0x80) {
            text.append(QChar(char16_t(*at++)));
            continue;
        }
        char32_t code = 0;
        const int length = sequenceLength(at, end, code);
        if (length == 0) {
            // Only one byte is taken, so the next gets its own chance to start a sequence: 61 E9
            // 62 becomes "a", U+DCE9, "b".
            text.append(QChar(char16_t(rawBase + *at++)));
            continue;
        }
        const char32_t units[] = {code};
        text.append(QString::fromUcs4(units, 1));
        at += length;
    }
    return text;
}

} // namespace

namespace FileName {

QString decode(const char* bytes, qsizetype size) {
    const auto* at = reinterpret_cast<const uchar*>(bytes);
    const uchar* const end = at + size;
    // Most names are plain ASCII; the rest are mostly valid UTF-8.
    const uchar* scan = at;
    while (scan < end && *scan < 0x80)
        ++scan;
    if (scan == end)
        return QString::fromLatin1(bytes, size);
    while (scan < end) {
        if (*scan < 0x80) {
            ++scan;
            continue;
        }
        char32_t code = 0;
        const int length = sequenceLength(scan, end, code);
        if (length == 0)
            return decodeMixed(at, end);
        scan += length;
    }
    return QString::fromUtf8(bytes, size);
}

QString decode(const char* bytes) {
    return decode(bytes, qsizetype(std::strlen(bytes)));
}

QByteArray encode(const QString& path) {
    const char16_t* units = unitsOf(path);
    const qsizetype size = path.size();
    qsizetype i = 0;
    while (i < size && units[i] < 0x80)
        ++i;
    if (i == size)
        return path.toLatin1();
    if (!hasRawBytes(path))
        return path.toUtf8();
    QByteArray bytes;
    // A UTF-16 unit needs at most three bytes in UTF-8, so the buffer need not grow.
    bytes.reserve(size * 3);
    qsizetype start = 0;
    for (i = 0; i < size; ++i) {
        if (!isRaw(units, i))
            continue;
        // The text since the last raw unit goes out first, to keep the order. The raw unit stays
        // out of it because toUtf8 would not turn a lone surrogate back into its byte.
        bytes.append(QStringView(units + start, i - start).toUtf8());
        bytes.append(char(units[i] - rawBase));
        start = i + 1;
    }
    bytes.append(QStringView(units + start, size - start).toUtf8());
    return bytes;
}

bool isRawAt(const QString& path, qsizetype i) {
    return i >= 0 && i < path.size() && isRaw(unitsOf(path), i);
}

bool hasRawBytes(const QString& path) {
    const char16_t* units = unitsOf(path);
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (isRaw(units, i))
            return true;
    }
    return false;
}

QString forDisplay(const QString& path) {
    if (!hasRawBytes(path))
        return path;
    const char16_t* units = unitsOf(path);
    QString shown = path;
    for (qsizetype i = 0; i < path.size(); ++i) {
        // One unit replaces one unit, so positions in the shown text match those in the path.
        if (isRaw(units, i))
            shown[i] = QChar(QChar::ReplacementCharacter);
    }
    return shown;
}

} // namespace FileName
