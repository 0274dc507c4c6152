// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One item that a tidy moved.
struct Move {
    QString from; // absolute path on the desktop before the tidy
    QString to;   // absolute path in the archive after the tidy

    friend bool operator==(const Move&, const Move&) = default;
};

inline size_t qHash(const Move& move, size_t seed = 0) {
    return qHashMulti(seed, move.from, move.to);
}

// The record of one finished tidy: what moved where, so that it can be put back,
// also after a restart (it is stored as JSON, see TidyResultJson.h).
struct TidyResult {
    QDateTime date;              // the moment that chose the dated folder
    QString folder;              // the dated folder (never a kind folder)
    std::optional<QString> root; // the archive root; older records may lack it
    QList<Move> moves;           // in the order the items were moved
    QStringList failures;        // names of the items that failed to move
    bool automatic = false;      // started by the schedule

    friend bool operator==(const TidyResult&, const TidyResult&) = default;
};
