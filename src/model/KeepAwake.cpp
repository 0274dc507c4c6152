// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeepAwake.h"

#include "PendingInhibition.h"
#include "PowerInhibition.h"

#include <QDebug>

#include <utility>

namespace {

// Keeps the system, and if asked the display, awake through one PowerInhibition at a time. Both
// request() and the waiting holdNow() release the former hold first and end in settle(), which
// keeps the granted inhibition, gives it a number and calls the callback if there is one.
const QString who = QStringLiteral("Sorvanel");

// Linux hands out no number for an inhibition; ours are unique within the process.
quint32 nextAssertion() {
    static quint32 last = 0;
    // Skips 0 when the counter wraps, since 0 stands for nothing held.
    if (++last == 0)
        ++last;
    return last;
}

PowerInhibition::Request requestFor(bool display) {
    return {display, who, QString(KeepAwake::assertionName)};
}

} // namespace

KeepAwake::KeepAwake() = default;

KeepAwake::~KeepAwake() {
    release();
}

void KeepAwake::request(bool display, std::function<void(bool)> done) {
    release();
    m_done = std::move(done);
    PendingInhibition* pending = PowerInhibition::request(requestFor(display));
    m_pending.reset(pending);
    // The pending request is also the connection's context: once release() deletes it, the lambda
    // holding `this` can no longer run.
    QObject::connect(pending, &PendingInhibition::finished, pending,
                     [this, pending] { settle(pending->take(), pending->errorCode()); });
}

void KeepAwake::settle(std::unique_ptr<PowerInhibition> granted, int code) {
    // The request may be the one calling: it goes once its call has returned.
    if (QObject* answered = m_pending.release())
        answered->deleteLater();
    if (!granted) {
        qWarning().noquote() << QStringLiteral("Sorvanel: could not create power assertion (%1)").arg(code);
    } else {
        m_inhibition = std::move(granted);
        m_assertion = nextAssertion();
    }
    // Taken out of the member first, so the callback may call request() or release() without
    // destroying itself while it runs.
    const std::function<void(bool)> done = std::exchange(m_done, {});
    if (done)
        done(m_assertion != 0);
}

bool KeepAwake::holdNow(bool display) {
    release();
    int code = 0;
    std::unique_ptr<PowerInhibition> granted = PowerInhibition::acquire(requestFor(display), &code);
    // No callback runs here, because release() has cleared m_done.
    settle(std::move(granted), code);
    return m_assertion != 0;
}

QStringList KeepAwake::levels() const {
    return m_inhibition ? m_inhibition->levels() : QStringList();
}

void KeepAwake::release() {
    m_pending.reset();
    m_done = {};
    m_inhibition.reset();
    m_assertion = 0;
}
