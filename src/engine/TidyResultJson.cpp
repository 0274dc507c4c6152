// SPDX-License-Identifier: GPL-3.0-or-later
#include "TidyResultJson.h"

#include "JournalLines.h"
#include "JsonPull.h"
#include "StateFile.h"
#include "Utc.h"

#include <cmath>

namespace TidyResultJson {

namespace {

// The writer subtracts this and the reader adds it, since QDateTime counts from 1970 but the
// stored date from 2001: a stored 1.5 becomes 978307201500 ms.
constexpr qint64 referenceOffsetMs = referenceOffsetSeconds * 1000;

// Beyond this many seconds the milliseconds no longer fit in a qint64.
constexpr double largestSeconds = 9.0e15;

// A threshold, not a limit: it is checked after a whole move is appended, so a piece can run past
// 1 MiB.
constexpr qsizetype flushAt = 1 << 20;

std::optional<QDateTime> dateFromSeconds(double seconds) {
    // Has to come before llround, whose result is unspecified for a value out of range. At the
    // limit the product is 9.0e18, which leaves room below the qint64 maximum of about 9.22e18 for
    // the offset.
    if (!std::isfinite(seconds) || std::abs(seconds) > largestSeconds)
        return std::nullopt;
    // Rounded, not truncated: a decimal such as 1.001 has no exact double and could otherwise lose
    // a millisecond.
    const qint64 ms = std::llround(seconds * 1000.0) + referenceOffsetMs;
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(ms, Utc::zone());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// The text in pieces: each piece goes to `flush` once it is large enough.
template<typename Flush>
int encodeInto(QByteArray& out, const TidyResult& result, Flush&& flush) {
    // A record is kept even with a broken date: its moves are what undo needs.
    const qint64 ms = result.date.isValid() ? result.date.toMSecsSinceEpoch() - referenceOffsetMs : 0;
    // A broken date is written as 0, so it reads back as the start of 2001 and the record still
    // decodes.
    out.append("{\"date\":");
    QByteArray seconds = QByteArray::number(ms / 1000);
    // Whole seconds stay an integer. Otherwise 1500 ms gives 1.500, trimmed to 1.5, and -500 ms
    // gives -0.5, whose sign the integer division would have lost.
    if (ms % 1000 != 0) {
        seconds = QByteArray::number(double(ms) / 1000.0, 'f', 3);
        while (seconds.endsWith('0'))
            seconds.chop(1);
    }
    out.append(seconds);
    out.append(",\"folder\":");
    JournalLines::appendText(out, result.folder);
    if (result.root) {
        out.append(",\"root\":");
        JournalLines::appendText(out, *result.root);
    }
    out.append(",\"moves\":[");
    for (qsizetype i = 0; i < result.moves.size(); ++i) {
        const Move move = result.moves.at(i);
        out.append(i == 0 ? "{\"from\":" : ",{\"from\":");
        JournalLines::appendText(out, move.from);
        out.append(",\"to\":");
        JournalLines::appendText(out, move.to);
        out.append('}');
        // Only moves trigger a flush; the failures and the closing text stay in `out` for the
        // caller to deal with.
        if (out.size() >= flushAt) {
            if (const int error = flush(out))
                return error;
        }
    }
    out.append("],\"failures\":[");
    for (qsizetype i = 0; i < result.failures.size(); ++i) {
        if (i > 0)
            out.append(',');
        JournalLines::appendText(out, result.failures.at(i));
    }
    out.append(result.automatic ? "],\"automatic\":true}" : "],\"automatic\":false}");
    return 0;
}

// Keys may come in any order and a repeated one takes its last value, but a single entry without
// both "from" and "to" rejects the whole list.
std::optional<MoveList> moves(JsonPull& json) {
    MoveList moves;
    if (!json.take('['))
        return std::nullopt;
    if (json.peek() == ']')
        return json.take(']') ? std::optional(moves) : std::nullopt;
    // A comma commits the loop to another entry, so a trailing comma before the bracket fails at
    // the opening brace.
    do {
        std::optional<QString> from, to;
        if (!json.take('{'))
            return std::nullopt;
        if (json.peek() != '}') {
            do {
                const std::optional<QString> key = json.string();
                if (!key || !json.take(':'))
                    return std::nullopt;
                if (*key == QLatin1String("from"))
                    from = json.string();
                else if (*key == QLatin1String("to"))
                    to = json.string();
                else
                    json.skip();
                if (json.failed())
                    return std::nullopt;
            } while (json.peek() == ',' && json.take(','));
        }
        if (!json.take('}') || !from || !to)
            return std::nullopt;
        moves.append({std::move(*from), std::move(*to)});
    } while (json.peek() == ',' && json.take(','));
    if (!json.take(']'))
        return std::nullopt;
    return moves;
}

// An empty array gives an empty list, which decodeFrom tells apart from a missing key by the
// optional around it.
std::optional<QStringList> strings(JsonPull& json) {
    QStringList strings;
    if (!json.take('['))
        return std::nullopt;
    if (json.peek() != ']') {
        do {
            std::optional<QString> entry = json.string();
            if (!entry)
                return std::nullopt;
            strings.append(std::move(*entry));
        } while (json.peek() == ',' && json.take(','));
    }
    if (!json.take(']'))
        return std::nullopt;
    return strings;
}

// Collects each value in an optional, so that a missing key differs from an empty text, an empty
// list or false. The result is filled in only after the whole text has passed.
std::optional<TidyResult> decodeFrom(JsonPull& json) {
    std::optional<QDateTime> date;
    std::optional<QString> folder;
    std::optional<QString> root;
    std::optional<MoveList> moveList;
    std::optional<QStringList> failures;
    std::optional<bool> automatic;
    if (!json.take('{'))
        return std::nullopt;
    if (json.peek() != '}') {
        do {
            const std::optional<QString> key = json.string();
            if (!key || !json.take(':'))
                return std::nullopt;
            if (*key == QLatin1String("date")) {
                const std::optional<double> seconds = json.number();
                date = seconds ? dateFromSeconds(*seconds) : std::nullopt;
                // Also rejects a number that parsed well but that dateFromSeconds could not turn
                // into a date.
                if (!date)
                    return std::nullopt;
            } else if (*key == QLatin1String("folder")) {
                folder = json.string();
            } else if (*key == QLatin1String("root")) {
                // With a repeated key, a later null must clear the root read before it.
                root.reset();
                if (json.peek() == 'n') // null, as no root at all
                    json.skip();
                else
                    root = json.string();
            } else if (*key == QLatin1String("moves")) {
                moveList = moves(json);
            } else if (*key == QLatin1String("failures")) {
                failures = strings(json);
            } else if (*key == QLatin1String("automatic")) {
                automatic = json.boolean();
            } else {
                json.skip();
            }
            // The final check leaves out `root`, which may be absent, so a root that fails to
            // parse has to be caught here.
            if (json.failed())
                return std::nullopt;
        } while (json.peek() == ',' && json.take(','));
    }
    // Requiring the end of the input rejects a complete object with more text after it.
    if (!json.take('}') || !json.atEnd() || !date || !folder || !moveList || !failures || !automatic)
        return std::nullopt;

    TidyResult result;
    result.date = *date;
    result.folder = std::move(*folder);
    result.root = std::move(root);
    result.moves = std::move(*moveList);
    result.failures = std::move(*failures);
    result.automatic = *automatic;
    return result;
}

} // namespace

// The flush does nothing and leaves the buffer alone, so the whole text gathers in `out`.
QByteArray encode(const TidyResult& result) {
    QByteArray out;
    encodeInto(out, result, [](QByteArray&) { return 0; });
    return out;
}

// On an error the pieces already written stay in `fd` as incomplete JSON; the caller must not take
// them for a record.
int write(int fd, const TidyResult& result) {
    QByteArray out;
    // The extra 64 KiB lets the move that crosses the threshold fit, unless it is very long,
    // without growing the buffer.
    out.reserve(flushAt + 64 * 1024);
    const auto flush = [fd](QByteArray& piece) {
        const int error = StateFile::writeAll(fd, piece.constData(), piece.size());
        piece.resize(0); // keeps its capacity
        return error;
    };
    if (const int error = encodeInto(out, result, flush))
        return error;
    // Sends what encodeInto left over; a record that never reached the threshold is written
    // entirely by this call.
    return flush(out);
}

std::optional<TidyResult> decode(const QByteArray& json) {
    JsonPull pull(json);
    return decodeFrom(pull);
}

std::optional<TidyResult> read(int fd, qint64 cap) {
    JsonPull pull(fd, cap);
    return decodeFrom(pull);
}

} // namespace TidyResultJson
