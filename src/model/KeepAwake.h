#pragma once

#include <QString>

#include <memory>

class PowerInhibition;

// Holds at most one power assertion: the system kept from idle sleep, or the display
// too. The model owns one for its sessions; the self-test makes a short-lived one.
// Main thread only.
class KeepAwake {
public:
    // What the system's list of inhibitors shows for us.
    static constexpr QLatin1String assertionName{"Sorvanel is keeping this Mac awake"};

    KeepAwake();
    // Releases what is held: an assertion never outlives its holder.
    ~KeepAwake();
    KeepAwake(const KeepAwake&) = delete;
    KeepAwake& operator=(const KeepAwake&) = delete;

    // Releases what is held, then asks for a new assertion. On refusal writes one log
    // line and holds nothing.
    bool hold(bool display);
    // Does nothing when nothing is held.
    void release();
    // Identifies the held assertion; 0 when nothing is held.
    quint32 assertion() const { return m_assertion; }

private:
    std::unique_ptr<PowerInhibition> m_inhibition;
    quint32 m_assertion = 0;
};
