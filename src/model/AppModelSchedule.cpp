// AppModel: the automatic tidy schedule.
#include "AppModel.h"
#include "ModelServices.h"
#include "PreferencesStore.h"
#include "Schedule.h"

std::optional<QDateTime> AppModel::previousSlot(const QDateTime& before) const {
    return Schedule::previousSlot(m_settings->autoTidy(), m_settings->autoHour(), m_settings->autoWeekday(), before);
}

// A refusal from tidy() is dropped here: a refused run leaves lastTidyDate as it was, so the next
// check compares the same stored date again.
void AppModel::checkSchedule() {
    const PreferencesStore& store = *m_services.store;
    if (Schedule::slotIsDue(previousSlot(m_clock.now()), store.date(QStringLiteral("lastTidyDate")),
                            store.date(QStringLiteral("autoBaseline"))))
        tidy(true);
}
