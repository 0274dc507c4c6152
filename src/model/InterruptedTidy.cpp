#include "InterruptedTidy.h"

#include "Counted.h"
#include "PreferencesStore.h"
#include "Tidier.h"
#include "TidyJournal.h"
#include "TidyResultJson.h"

#include <QDebug>
#include <QSet>

namespace {

const QString lastResultKey = QStringLiteral("lastResult");

// An undo cut short put some items back: the last tidy is what is still in the archive.
bool dropUndone(PreferencesStore& store, const QList<Move>& undone) {
    std::optional<TidyResult> last = InterruptedTidy::storedResult(store);
    if (!last)
        return true;
    QSet<QString> back;
    for (const Move& move : undone)
        back.insert(move.from);
    last->moves.removeIf([&](const Move& move) { return back.contains(move.to); });
    qInfo().noquote() << QStringLiteral("Sorvanel: an undo was cut short; %1 came back to the desktop")
                             .arg(countedItems(undone.size()));
    if (last->moves.isEmpty())
        return store.remove(lastResultKey);
    return store.set(lastResultKey, TidyResultJson::encode(*last));
}

} // namespace

namespace InterruptedTidy {

TidyJournal::Recovery recover(const QString& journal) {
    return TidyJournal::recover(journal, Tidier::desktop());
}

void adopt(PreferencesStore& store, const QString& journal, const TidyJournal::Recovery& recovered) {
    if (journal.isEmpty())
        return;
    if (recovered.busy) {
        qInfo().noquote() << QStringLiteral(
            "Sorvanel: another copy is tidying the desktop; its journal is left to it");
        return;
    }
    bool stored = true;
    if (!recovered.undone.isEmpty()) {
        stored = dropUndone(store, recovered.undone);
    } else if (recovered.result && !recovered.result->moves.isEmpty()) {
        const TidyResult& result = *recovered.result;
        stored = store.set(lastResultKey, TidyResultJson::encode(result));
        const std::optional<QDateTime> last = store.date(QStringLiteral("lastTidyDate"));
        if (!last || *last < result.date)
            store.set(QStringLiteral("lastTidyDate"), result.date);
        qInfo().noquote() << QStringLiteral("Sorvanel: a tidy was cut short; %1 moved can be put back")
                                 .arg(countedItems(result.moves.size()));
    }
    if (stored)
        TidyJournal::remove(journal, &recovered);
}

void finished(const QString& journal, bool stored) {
    if (!journal.isEmpty() && stored)
        TidyJournal::remove(journal);
}

std::optional<TidyResult> storedResult(const PreferencesStore& store) {
    const std::optional<QByteArray> stored = store.data(lastResultKey);
    if (!stored)
        return std::nullopt;
    std::optional<TidyResult> result = TidyResultJson::decode(*stored);
    if (result && !Tidier::isSound(*result, Tidier::desktop())) {
        qWarning().noquote() << QStringLiteral("Sorvanel: the last tidy's record names places outside the "
                                               "desktop and its archive; it is not used");
        return std::nullopt;
    }
    return result;
}

} // namespace InterruptedTidy
