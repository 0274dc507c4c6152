// SPDX-License-Identifier: GPL-3.0-or-later
#include "JournalLines.h"

#include "FileName.h"
#include "TidyResultJson.h"
#include "Utc.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// Writes the lines of a tidy journal and reads them back. run() and appendMove() build the JSON by
// hand through appendString, while read() parses each line with QJsonDocument, trying the first as
// the run and the others as moves. The writers begin their lines with runStart and moveStart, and
// cutOffEntry knows an unfinished line by the same two, so the first key of a line must stay in
// step with them. This offset is subtracted from a date when writing and added when reading.
constexpr qint64 referenceOffsetMs = TidyResultJson::referenceOffsetSeconds * 1000;

// The writer puts the keys in this order, so a cut-off line starts with one of these.
const QByteArray runStart = QByteArrayLiteral("{\"date\":");
const QByteArray moveStart = QByteArrayLiteral("{\"from\":");

// Hand-written rather than through QJsonDocument: this runs once per move of a tidy, and
// most paths need no escape at all, so they go in as whole runs of bytes.
void appendEscaped(QByteArray& out, const QByteArray& utf8) {
    static const char hex[] = "0123456789abcdef";
    const char* run = utf8.constData();
    const char* const end = run + utf8.size();
    for (const char* at = run; at < end; ++at) {
        // Unsigned, so that the bytes of multi-byte characters, 0x80 and up, pass the test below
        // instead of counting as negative.
        const uchar c = uchar(*at);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        // Flushes the bytes since the last escape and restarts the run after this one: a"b goes
        // out as a, then \", then b.
        out.append(run, at - run);
        run = at + 1;
        if (c == '"' || c == '\\') {
            out.append('\\');
            out.append(char(c));
        } else if (c == '\n') {
            out.append("\\n", 2);
        } else {
            const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf]};
            out.append(escaped, sizeof escaped);
        }
    }
    out.append(run, end - run);
}

// A byte of a name that is not valid UTF-8 goes in as the escape of the surrogate that
// stands for it (FileName.h), which the reader turns back into the same surrogate.
void appendString(QByteArray& out, const QString& text) {
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    qsizetype start = 0;
    if (FileName::hasRawBytes(text)) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!FileName::isRawAt(text, i))
                continue;
            appendEscaped(out, QStringView(text).mid(start, i - start).toUtf8());
            const char16_t unit = text.at(i).unicode();
            const char escaped[] = {'\\', 'u', 'd', 'c', hex[(unit >> 4) & 0xf], hex[unit & 0xf]};
            out.append(escaped, sizeof escaped);
            start = i + 1;
        }
    }
    appendEscaped(out, QStringView(text).mid(start).toUtf8());
    out.append('"');
}

std::optional<QString> absolutePath(const QJsonValue& value) {
    if (!value.isString() || !value.toString().startsWith(QLatin1Char('/')))
        return std::nullopt;
    return value.toString();
}

std::optional<QJsonObject> object(const QByteArray& line) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<TidyResult> runFrom(const QByteArray& line, bool& undo) {
    const auto entry = object(line);
    if (!entry)
        return std::nullopt;
    const QJsonValue undoValue = entry->value(QLatin1String("undo"));
    if (!(undoValue.isUndefined() || undoValue.isBool()))
        return std::nullopt;
    // Set before the remaining checks, so `undo` can be true even when no run is returned.
    undo = undoValue.toBool();
    const QJsonValue date = entry->value(QLatin1String("date"));
    const auto folder = absolutePath(entry->value(QLatin1String("folder")));
    const QJsonValue root = entry->value(QLatin1String("root"));
    const QJsonValue automatic = entry->value(QLatin1String("automatic"));
    // The bound keeps the conversion below within 64 bits: 9.0e15 seconds are 9.0e18 milliseconds,
    // and a qint64 ends near 9.22e18.
    if (!date.isDouble() || !std::isfinite(date.toDouble()) || std::abs(date.toDouble()) > 9.0e15 ||
        !folder || !automatic.isBool() || !(root.isUndefined() || absolutePath(root)))
        return std::nullopt;
    TidyResult run;
    // Rounded, not truncated, as decimal fractions are inexact in a double: 1.005 * 1000.0 comes
    // out just under 1005 and would lose a millisecond.
    run.date = QDateTime::fromMSecsSinceEpoch(std::llround(date.toDouble() * 1000.0) + referenceOffsetMs,
                                              Utc::zone());
    run.folder = *folder;
    if (!root.isUndefined())
        run.root = root.toString();
    run.automatic = automatic.toBool();
    return run;
}

std::optional<Move> moveFrom(const QByteArray& line) {
    const auto entry = object(line);
    if (!entry)
        return std::nullopt;
    const auto from = absolutePath(entry->value(QLatin1String("from")));
    const auto to = absolutePath(entry->value(QLatin1String("to")));
    if (!from || !to)
        return std::nullopt;
    return Move{*from, *to};
}

// The start of a line the writer could have been writing when it stopped.
bool cutOffEntry(const QByteArray& tail) {
    // Tested both ways, since the cut may fall inside the first key or after it: {"fr is the
    // beginning of moveStart, while {"from":"/a begins with it.
    for (const QByteArray& start : {runStart, moveStart}) {
        if (tail.startsWith(start) || start.startsWith(tail))
            return true;
    }
    return false;
}

} // namespace

namespace JournalLines {

QByteArray run(const TidyResult& run, bool undo) {
    // An invalid date is written as 0, which reads back as the reference instant, a valid date.
    const qint64 ms = run.date.isValid() ? run.date.toMSecsSinceEpoch() - referenceOffsetMs : 0;
    QByteArray line = runStart + QByteArray::number(double(ms) / 1000.0, 'f', 3);
    line.append(",\"folder\":");
    appendString(line, run.folder);
    if (run.root) {
        line.append(",\"root\":");
        appendString(line, *run.root);
    }
    if (undo)
        line.append(",\"undo\":true");
    line.append(run.automatic ? ",\"automatic\":true}\n" : ",\"automatic\":false}\n");
    return line;
}

void appendMove(QByteArray& out, const QString& from, const QString& to) {
    out.append(moveStart);
    appendString(out, from);
    out.append(",\"to\":", 6);
    appendString(out, to);
    out.append("}\n", 2);
}

void appendText(QByteArray& out, const QString& text) {
    appendString(out, text);
}

Read read(const QByteArray& text) {
    Read found;
    qsizetype start = 0;
    bool first = true;
    while (start < text.size()) {
        const qsizetype end = text.indexOf('\n', start);
        const bool cutOff = end < 0;
        const QByteArray line = text.mid(start, cutOff ? -1 : end - start);
        start = cutOff ? text.size() : end + 1;

        if (first) {
            first = false;
            found.run = runFrom(line, found.undo);
            if (found.run)
                continue;
            // Without its first line the moves still count; the run is then guessed.
        }
        // A first line that is no run also comes here, as it may be a move whose run line was
        // lost.
        if (const auto move = moveFrom(line))
            found.moves.append(*move);
        else if (!(cutOff && cutOffEntry(line)))
            found.whole = false;
    }
    // A first line that parsed as a move raised no complaint in the loop, so the missing run is
    // caught here. Empty text stays whole, and so does a single unterminated line that begins like
    // an entry.
    if (!found.run && !text.isEmpty() && !(text.indexOf('\n') < 0 && cutOffEntry(text)))
        found.whole = false;
    return found;
}

} // namespace JournalLines
