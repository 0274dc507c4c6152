// SPDX-License-Identifier: GPL-3.0-or-later
// ScriptingService: the tidy, the undo and the dry runs, each answered once the model is done.
#include "AppModel.h"
#include "ScriptingService.h"

#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

#include <algorithm>
#include <climits>
#include <utility>

#include <fcntl.h>

namespace {

// The most an array may hold in a D-Bus message; a larger reply costs the connection.
constexpr qint64 arrayLimit = qint64(1) << 26;

// Rounds `at` up to a multiple of `to`: 13 to 8 gives 20 / 8 * 8 = 16, and 16 stays 16.
qint64 aligned(qint64 at, qint64 to) {
    return (at + to - 1) / to * to;
}

// The bytes the moves take as an a(ss) array, counted as the bus lays them out.
qint64 arrayBytes(const TidyPlan& plan) {
    // Each pair starts on a multiple of 8, each string on a multiple of 4 with a 4-byte length
    // before it and a zero byte after. Moving /a to /b takes 7 bytes, is padded to 8, and ends at
    // 15; the next pair would start at 16.
    qint64 at = 0;
    for (const Move& move : plan.moves) {
        at = aligned(at, 8) + 4 + move.from.toUtf8().size() + 1;
        at = aligned(at, 4) + 4 + move.to.toUtf8().size() + 1;
        // Past the limit the exact size no longer matters, so the result is then only a partial
        // sum.
        if (at > arrayLimit)
            break;
    }
    return at;
}

QVariantList movesReply(const TidyPlan& plan) {
    PlannedMoves moves;
    moves.reserve(plan.moves.size());
    for (const Move& move : plan.moves)
        moves.append({move.from, move.to});
    // Folder first, then moves: the order of PlanTidy's return value and out parameter.
    return {plan.folder, QVariant::fromValue(moves)};
}

} // namespace

// --- Tidying ---------------------------------------------------------------------------------

uint ScriptingService::Tidy(uint& failed, QString& folder) {
    failed = 0;
    if (const AppModel::Refusal refusal = m_model.tidy(false)) {
        sendErrorReply(refusedError, *refusal);
        return 0;
    }
    setDelayedReply(true);
    // Added only once the model has accepted, so a refused call is not answered again by
    // tidyFinished. The values returned below are ignored, as the reply is delayed.
    m_tidyCalls.append(message());
    folder.clear();
    return 0;
}

uint ScriptingService::Undo(uint& failed) {
    failed = 0;
    if (const AppModel::Refusal refusal = m_model.undoLastTidy()) {
        sendErrorReply(refusedError, *refusal);
        return 0;
    }
    setDelayedReply(true);
    // Kept apart from the tidy calls because undoFinished answers with two numbers and no folder.
    m_undoCalls.append(message());
    return 0;
}

QString ScriptingService::PlanTidy(PlannedMoves& moves) {
    moves.clear();
    const QDBusMessage call = message();
    const QDBusConnection bus = connection();
    // A plan has its own callback instead of a shared list, so each caller gets the plan it asked
    // for.
    const AppModel::Refusal refusal = m_model.planTidy([call, bus](const TidyPlan& plan) {
        if (!plan.problem.isEmpty())
            bus.send(call.createErrorReply(failedError, plan.problem));
        else if (arrayBytes(plan) > arrayLimit)
            bus.send(call.createErrorReply(
                failedError,
                QStringLiteral("the plan is too large to send: %1 items").arg(plan.moves.size())));
        else
            bus.send(call.createReply(movesReply(plan)));
    });
    if (refusal)
        sendErrorReply(refusedError, *refusal);
    else
        setDelayedReply(true);
    return {};
}

QString ScriptingService::PlanTidyTo(const QDBusUnixFileDescriptor& plan, uint& items) {
    items = 0;
    // Our own copy: the caller's goes with its message.
    const int fd = plan.isValid() ? ::fcntl(plan.fileDescriptor(), F_DUPFD_CLOEXEC, 3) : -1;
    if (fd < 0) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no descriptor to write the plan into"));
        return {};
    }
    const QDBusMessage call = message();
    const QDBusConnection bus = connection();
    const AppModel::Refusal refusal = m_model.writePlan(fd, [call,
                                                             bus](const AppModel::PlanWritten& written) {
        // The count is capped, not cut: 5000000000 items are reported as 4294967295, where a plain
        // cast would give 705032704.
        bus.send(written.problem.isEmpty()
                     ? call.createReply({written.folder, uint(std::min<quint64>(written.items, UINT_MAX))})
                     : call.createErrorReply(failedError, written.problem));
    });
    if (refusal)
        sendErrorReply(refusedError, *refusal);
    else
        setDelayedReply(true);
    return {};
}
