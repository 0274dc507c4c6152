// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TidyPhase.h"
#include "TidyRecord.h"

#include <QObject>

#include <optional>

// Where tidying stands: a run or an undo under way, the stored last tidy being read (and a
// journal settled after a run that was cut short), the tidy control's phase, and the last
// tidy that can be undone. Written by the
// model only; views read it and follow its signals.
class TidyState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool tidying READ tidying NOTIFY tidyingChanged)
    Q_PROPERTY(bool undoing READ undoing NOTIFY undoingChanged)
    Q_PROPERTY(bool recovering READ recovering NOTIFY recoveringChanged)

public:
    using QObject::QObject;

    bool tidying() const { return m_tidying; }
    bool undoing() const { return m_undoing; }
    // Tidy and undo wait for this (they do nothing meanwhile).
    bool recovering() const { return m_recovering; }
    TidyPhase phase() const { return m_phase; }
    const std::optional<LastTidy>& lastTidy() const { return m_lastTidy; }

    void setTidying(bool value);
    void setUndoing(bool value);
    void setRecovering(bool value);
    void setPhase(TidyPhase value);
    void setLastTidy(const std::optional<LastTidy>& value);

Q_SIGNALS:
    void tidyingChanged();
    void undoingChanged();
    void recoveringChanged();
    void phaseChanged();
    void lastTidyChanged();

private:
    bool m_tidying = false;
    bool m_undoing = false;
    bool m_recovering = false;
    TidyPhase m_phase = TidyPhase::idle;
    std::optional<LastTidy> m_lastTidy;
};
