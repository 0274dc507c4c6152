// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// File names and paths are bytes; most are UTF-8 text, but an old program or an unpacked
// archive may leave names that are not. The engine holds every path as a QString that
// stands for its bytes exactly: valid UTF-8 is decoded as text, and each byte that is
// not part of valid UTF-8 is held as the lone surrogate U+DC80 + (byte - 0x80), which no
// valid UTF-8 text can produce. Decoding and encoding therefore round-trip every name,
// and two different names never become the same string. QJsonDocument writes such a
// surrogate as "\udcXX" and reads it back unchanged, so stored paths keep it too.
namespace FileName {

// The string that stands for these bytes.
QString decode(const char* bytes, qsizetype size);
QString decode(const char* bytes);
inline QString decode(const QByteArray& bytes) {
    return decode(bytes.constData(), bytes.size());
}

// The bytes a decoded string stands for. Text from elsewhere encodes as UTF-8.
QByteArray encode(const QString& path);

// True when the string holds a byte that is not valid UTF-8.
bool hasRawBytes(const QString& path);
// True when the unit at `i` stands for such a byte.
bool isRawAt(const QString& path, qsizetype i);

// The text to show: each byte that is not valid UTF-8 becomes U+FFFD.
QString forDisplay(const QString& path);

} // namespace FileName
