// SPDX-License-Identifier: GPL-3.0-or-later
// AppModel: the automatic tidy schedule.
#include "AppModel.h"
#include "Schedule.h"

std::optional<QDateTime> AppModel::previousSlot(const QDateTime& before) const {
    return Schedule::previousSlot(m_settings->autoTidy(), m_settings->autoHour(), m_settings->autoWeekday(),
                                  before);
}

void AppModel::checkSchedule() {
    // Passing true marks the run as automatic, so one with nothing to move ends without a toast. A
    // refusal is dropped here; loadLastTidy checks again after recovery.
    if (Schedule::slotIsDue(previousSlot(m_clock.now()), m_settings->lastTidyDate(),
                            m_settings->autoBaseline()))
        tidy(true);
}
