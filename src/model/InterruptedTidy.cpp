#include "InterruptedTidy.h"

#include "Counted.h"
#include "PreferencesStore.h"
#include "TidyJournal.h"
#include "TidyResultJson.h"

#include <QDebug>

namespace InterruptedTidy {

void adopt(PreferencesStore& store, const QString& journal) {
    if (journal.isEmpty())
        return;
    const TidyJournal::Recovery recovered = TidyJournal::recover(journal);
    bool stored = true;
    if (recovered.result && !recovered.result->moves.isEmpty()) {
        const TidyResult& result = *recovered.result;
        stored = store.set(QStringLiteral("lastResult"), TidyResultJson::encode(result));
        const std::optional<QDateTime> last = store.date(QStringLiteral("lastTidyDate"));
        if (!last || *last < result.date)
            store.set(QStringLiteral("lastTidyDate"), result.date);
        qInfo().noquote() << QStringLiteral("Sorvanel: a tidy was cut short; %1 moved can be put back")
                                 .arg(countedItems(result.moves.size()));
    }
    if (stored)
        TidyJournal::remove(journal);
}

void finished(const QString& journal, bool stored) {
    if (!journal.isEmpty() && stored)
        TidyJournal::remove(journal);
}

} // namespace InterruptedTidy
