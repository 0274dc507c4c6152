#pragma once

#include "TidyResult.h"

#include <QByteArray>

#include <optional>

// The stored form of a TidyResult: one compact JSON object with "date" (seconds since
// 2001-01-01 00:00:00 UTC), "folder", "root" (left out when absent), "moves" (objects
// with "from" and "to"), "failures" and "automatic".
namespace TidyResultJson {

QByteArray encode(const TidyResult& result);

// Reads strictly: a missing key or a wrong type rejects the whole record.
std::optional<TidyResult> decode(const QByteArray& json);

// Seconds between 1970-01-01 and 2001-01-01, both UTC.
inline constexpr qint64 referenceOffsetSeconds = 978307200;

} // namespace TidyResultJson
