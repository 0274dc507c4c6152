// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class PowerInhibition;

// Holds at most one power assertion: the system kept from idle sleep, or the display
// too. The model's Keep Awake session owns one; the self-test makes a short-lived one.
// Main thread only.
class KeepAwake {
public:
    // What the system's list of inhibitors shows for us.
    static constexpr QLatin1String assertionName{"Sorvanel is keeping this Mac awake"};

    KeepAwake();
    // Releases what is held and drops a request still under way: an assertion never
    // outlives its holder.
    ~KeepAwake();
    KeepAwake(const KeepAwake&) = delete;
    KeepAwake& operator=(const KeepAwake&) = delete;

    // Releases what is held, then asks for a new assertion without waiting; `done(held)`
    // follows later on the main thread, never from inside this call. A request still under
    // way is dropped (its `done` never comes). On refusal writes one log line and holds
    // nothing.
    void request(bool display, std::function<void(bool held)> done);
    // The same, waiting for the answer: only for the self-test, which has no event loop
    // to keep turning.
    bool holdNow(bool display);
    // Lets go of what is held and drops a request under way.
    void release();

    bool pending() const { return m_pending != nullptr; }
    // Identifies the held assertion; 0 when nothing is held.
    quint32 assertion() const { return m_assertion; }
    // The levels of the system that hold it (PowerInhibition::levels); empty when nothing is held.
    QStringList levels() const;

private:
    void settle(std::unique_ptr<PowerInhibition> granted, int code);

    std::unique_ptr<PowerInhibition> m_inhibition;
    std::unique_ptr<QObject> m_pending; // the request under way, if any
    std::function<void(bool)> m_done;
    quint32 m_assertion = 0;
};
