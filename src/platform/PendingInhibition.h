// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PowerInhibition.h"

#include <QObject>
#include <QPointer>

#include <memory>

class InhibitionAttempt;

// A power inhibition asked for (PowerInhibition::request) and not yet answered. Nothing on
// it waits: logind and the desktop services are asked at once, in the order and with the
// rules of PowerInhibition, and finished() comes once, from the event loop, when every
// level has answered or timed out. take() then hands out the inhibition (null when no
// level accepted, errorCode() saying why).
//
// Cancelling, by cancel() or by destroying the request, lets go of whatever was granted
// so far and of whatever a reply still on its way grants, as soon as it arrives: the
// calls in flight outlive the request for that alone. Nothing is delivered afterwards.
class PendingInhibition : public QObject {
    Q_OBJECT

public:
    ~PendingInhibition() override;

    bool isFinished() const { return m_finished; }
    // The inhibition, once: null before finished(), after cancel(), or when no level accepted.
    std::unique_ptr<PowerInhibition> take() { return std::move(m_inhibition); }
    // After finished(): 0 when some level accepted, else one of PowerInhibition's codes.
    int errorCode() const { return m_errorCode; }
    // Gives up the request, and an inhibition not yet taken; finished() never comes after it.
    void cancel();

Q_SIGNALS:
    void finished();

private:
    friend class PowerInhibition;
    friend class InhibitionAttempt;

    PendingInhibition(const PowerInhibition::Request& request, QObject* parent);
    void deliver(std::unique_ptr<PowerInhibition> inhibition, int errorCode);

    QPointer<InhibitionAttempt> m_attempt;
    std::unique_ptr<PowerInhibition> m_inhibition;
    int m_errorCode = 0;
    bool m_finished = false;
};
