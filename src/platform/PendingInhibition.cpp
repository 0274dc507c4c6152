// SPDX-License-Identifier: GPL-3.0-or-later
#include "PendingInhibition.h"

#include "InhibitionAttempt.h"

// Starts an attempt for the request and keeps its one answer until taken or cancelled.
PendingInhibition::PendingInhibition(const PowerInhibition::Request& request, QObject* parent)
    : QObject(parent)
    , m_attempt(new InhibitionAttempt(request, this)) {}

PendingInhibition::~PendingInhibition() {
    cancel();
}

void PendingInhibition::cancel() {
    if (m_attempt)
        m_attempt->abandon();
    m_attempt = nullptr;
    m_inhibition.reset();
}

void PendingInhibition::deliver(std::unique_ptr<PowerInhibition> inhibition, int errorCode) {
    // Cleared before the signal, so that a receiver cancelling or deleting this request does not
    // abandon an attempt that has answered.
    m_attempt = nullptr;
    m_inhibition = std::move(inhibition);
    m_errorCode = errorCode;
    m_finished = true;
    // Last: a receiver may delete this request.
    Q_EMIT finished();
}
