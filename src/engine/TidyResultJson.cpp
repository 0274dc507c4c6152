#include "TidyResultJson.h"

#include "Utc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace TidyResultJson {

namespace {

constexpr qint64 referenceOffsetMs = referenceOffsetSeconds * 1000;

// Beyond this many seconds the milliseconds no longer fit in a qint64.
constexpr double largestSeconds = 9.0e15;

std::optional<QDateTime> dateFromSeconds(double seconds) {
    if (!std::isfinite(seconds) || std::abs(seconds) > largestSeconds)
        return std::nullopt;
    const qint64 ms = std::llround(seconds * 1000.0) + referenceOffsetMs;
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(ms, Utc::zone());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QString> string(const QJsonValue& value) {
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QList<Move>> moves(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    QList<Move> moves;
    for (const QJsonValue& entry : value.toArray()) {
        if (!entry.isObject())
            return std::nullopt;
        const QJsonObject object = entry.toObject();
        const auto from = string(object.value(QLatin1String("from")));
        const auto to = string(object.value(QLatin1String("to")));
        if (!from || !to)
            return std::nullopt;
        moves.append({*from, *to});
    }
    return moves;
}

std::optional<QStringList> strings(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    QStringList strings;
    for (const QJsonValue& entry : value.toArray()) {
        if (!entry.isString())
            return std::nullopt;
        strings.append(entry.toString());
    }
    return strings;
}

} // namespace

QByteArray encode(const TidyResult& result) {
    QJsonObject object;
    // A record is kept even with a broken date: its moves are what undo needs.
    const double seconds =
        result.date.isValid() ? double(result.date.toMSecsSinceEpoch() - referenceOffsetMs) / 1000.0 : 0.0;
    object.insert(QLatin1String("date"), seconds);
    object.insert(QLatin1String("folder"), result.folder);
    if (result.root)
        object.insert(QLatin1String("root"), *result.root);
    QJsonArray moves;
    for (const Move& move : result.moves)
        moves.append(QJsonObject{{QLatin1String("from"), move.from}, {QLatin1String("to"), move.to}});
    object.insert(QLatin1String("moves"), moves);
    object.insert(QLatin1String("failures"), QJsonArray::fromStringList(result.failures));
    object.insert(QLatin1String("automatic"), result.automatic);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<TidyResult> decode(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();

    const QJsonValue dateValue = object.value(QLatin1String("date"));
    const QJsonValue rootValue = object.value(QLatin1String("root"));
    const QJsonValue automaticValue = object.value(QLatin1String("automatic"));
    const auto date = dateValue.isDouble() ? dateFromSeconds(dateValue.toDouble()) : std::nullopt;
    const auto folder = string(object.value(QLatin1String("folder")));
    const auto moveList = moves(object.value(QLatin1String("moves")));
    const auto failures = strings(object.value(QLatin1String("failures")));
    const bool rootAbsent = rootValue.isUndefined() || rootValue.isNull();
    if (!date || !folder || !moveList || !failures || !automaticValue.isBool() ||
        !(rootAbsent || rootValue.isString()))
        return std::nullopt;

    TidyResult result;
    result.date = *date;
    result.folder = *folder;
    if (!rootAbsent)
        result.root = rootValue.toString();
    result.moves = *moveList;
    result.failures = *failures;
    result.automatic = automaticValue.toBool();
    return result;
}

} // namespace TidyResultJson
