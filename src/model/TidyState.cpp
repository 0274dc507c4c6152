#include "TidyState.h"

void TidyState::setTidying(bool value) {
    if (m_tidying == value)
        return;
    m_tidying = value;
    Q_EMIT tidyingChanged();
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

void TidyState::setLastResult(const std::optional<TidyResult>& value) {
    // Results carry no equality; any assignment is announced.
    m_lastResult = value;
    Q_EMIT lastResultChanged();
}
