#pragma once

#include <QString>

#include <memory>

// One held inhibition of idle sleep, on every level that accepted it: logind's block lock
// on the system bus, and the first desktop-level inhibit service that answers. Releasing
// it (or destroying it) closes the lock's descriptor and returns every cookie.
class PowerInhibition {
public:
    struct Request {
        bool display = false; // also keep the display from idling off
        QString who;          // the program's name
        QString why;          // shown by the system's list of inhibitors
    };

    // Null when no level accepted; `errorCode` then receives a negative code for the log.
    static std::unique_ptr<PowerInhibition> acquire(const Request& request, int* errorCode = nullptr);

    ~PowerInhibition();
    PowerInhibition(const PowerInhibition&) = delete;
    PowerInhibition& operator=(const PowerInhibition&) = delete;

    void release();

private:
    PowerInhibition() = default;
};
