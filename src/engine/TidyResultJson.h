// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TidyResult.h"

#include <QByteArray>

#include <optional>

class JsonPull;

// The stored form of a TidyResult: one compact JSON object with "date" (seconds since
// 2001-01-01 00:00:00 UTC), "folder", "root" (left out when absent), "moves" (objects
// with "from" and "to"), "failures" and "automatic". Written and read a piece at a time,
// so that the record of a large tidy is never held as a document beside the result.
namespace TidyResultJson {

QByteArray encode(const TidyResult& result);
// The same text written to `fd` as it is made; 0 or an errno value.
int write(int fd, const TidyResult& result);

// Reads strictly: a missing key or a wrong type rejects the whole record. Keys in any
// order; keys it does not know are skipped.
std::optional<TidyResult> decode(const QByteArray& json);
// The same from a file, at most `cap` bytes.
std::optional<TidyResult> read(int fd, qint64 cap);

// Seconds between 1970-01-01 and 2001-01-01, both UTC.
inline constexpr qint64 referenceOffsetSeconds = 978307200;

} // namespace TidyResultJson
