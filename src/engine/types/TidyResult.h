// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MoveList.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The record of one finished tidy: what moved where, so that it can be put back,
// also after a restart (it is stored as JSON, see TidyResultJson.h).
struct TidyResult {
    QDateTime date;              // the moment that chose the dated folder
    QString folder;              // the dated folder (never a kind folder)
    std::optional<QString> root; // the archive root; older records may lack it
    MoveList moves;              // in the order the items were moved
    QStringList failures;        // names of the items that failed to move
    bool automatic = false;      // started by the schedule

    friend bool operator==(const TidyResult&, const TidyResult&) = default;
};
