// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TidyResult.h"

#include <QList>
#include <QString>

// What a tidy now would do, worked out without moving anything (a dry run).
struct TidyPlan {
    QString folder;    // the dated folder the run would fill
    QString problem;   // why the archive cannot take a tidy (every item would fail); empty when it can
    QList<Move> moves; // each item with the path it would take, in the order a run moves them
};
