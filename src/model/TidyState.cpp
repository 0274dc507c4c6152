// SPDX-License-Identifier: GPL-3.0-or-later
#include "TidyState.h"

// Each setter stores a value and emits its signal only when it differs from the one held, so
// setting the same state twice tells the views once. The member is assigned first, so a directly
// connected slot already reads the new value.
void TidyState::setTidying(bool value) {
    if (m_tidying == value)
        return;
    m_tidying = value;
    Q_EMIT tidyingChanged();
}

void TidyState::setUndoing(bool value) {
    if (m_undoing == value)
        return;
    m_undoing = value;
    Q_EMIT undoingChanged();
}

void TidyState::setRecovering(bool value) {
    if (m_recovering == value)
        return;
    m_recovering = value;
    Q_EMIT recoveringChanged();
}

void TidyState::setPhase(TidyPhase value) {
    if (m_phase == value)
        return;
    m_phase = value;
    Q_EMIT phaseChanged();
}

void TidyState::setLastTidy(const std::optional<LastTidy>& value) {
    // Two empty values compare equal; two filled ones are compared by date, folder and count.
    if (m_lastTidy == value)
        return;
    m_lastTidy = value;
    Q_EMIT lastTidyChanged();
}
