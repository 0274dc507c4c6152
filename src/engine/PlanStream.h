// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TidyOptions.h"

#include <QDateTime>
#include <QString>

// A dry run written into a descriptor as it is planned, for plans of any size: each item's
// path, then the path it would take, each followed by a NUL byte (a name on Linux may hold
// any other byte), in the order a run moves them. Nothing of the plan is kept meanwhile.
namespace PlanStream {

struct Written {
    QString folder;       // the dated folder the run would fill
    QString problem;      // why the archive cannot take a tidy, or why the plan could not be written
    quint64 items = 0;    // the moves written
    bool written = false; // every move reached the descriptor
};

// How long a reader may leave the descriptor full before the plan is given up.
constexpr int stallLimitMs = 30000;

// Plans as Tidier::plan does and writes each move to `fd`, which stays the caller's. A
// reader that goes away or stops reading ends the plan (never the process: SIGPIPE is held
// back in this thread). Blocks: not for the main thread.
Written write(const TidyOptions& options, const QDateTime& now, int fd);

} // namespace PlanStream
