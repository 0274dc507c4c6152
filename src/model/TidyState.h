#pragma once

#include "TidyPhase.h"
#include "TidyResult.h"

#include <QObject>

#include <optional>

// Where tidying stands: a run under way, a journal being settled after a run that was cut
// short, the tidy control's phase, and the last tidy that can be undone. Written by the
// model only; views read it and follow its signals.
class TidyState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool tidying READ tidying NOTIFY tidyingChanged)
    Q_PROPERTY(bool recovering READ recovering NOTIFY recoveringChanged)

public:
    using QObject::QObject;

    bool tidying() const { return m_tidying; }
    // Tidy and undo wait for this (they do nothing meanwhile).
    bool recovering() const { return m_recovering; }
    TidyPhase phase() const { return m_phase; }
    const std::optional<TidyResult>& lastResult() const { return m_lastResult; }

    void setTidying(bool value);
    void setRecovering(bool value);
    void setPhase(TidyPhase value);
    void setLastResult(const std::optional<TidyResult>& value);

Q_SIGNALS:
    void tidyingChanged();
    void recoveringChanged();
    void phaseChanged();
    void lastResultChanged();

private:
    bool m_tidying = false;
    bool m_recovering = false;
    TidyPhase m_phase = TidyPhase::idle;
    std::optional<TidyResult> m_lastResult;
};
