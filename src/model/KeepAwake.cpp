#include "KeepAwake.h"

#include "PowerInhibition.h"

#include <QDebug>

namespace {

const QString who = QStringLiteral("Sorvanel");

// Linux hands out no number for an inhibition; ours are unique within the process.
quint32 nextAssertion() {
    static quint32 last = 0;
    if (++last == 0)
        ++last;
    return last;
}

} // namespace

KeepAwake::KeepAwake() = default;

KeepAwake::~KeepAwake() {
    release();
}

bool KeepAwake::hold(bool display) {
    release();
    int code = 0;
    m_inhibition = PowerInhibition::acquire({display, who, QString(assertionName)}, &code);
    if (!m_inhibition) {
        qWarning().noquote() << QStringLiteral("Sorvanel: could not create power assertion (%1)").arg(code);
        return false;
    }
    m_assertion = nextAssertion();
    return true;
}

void KeepAwake::release() {
    if (!m_inhibition)
        return;
    m_inhibition.reset();
    m_assertion = 0;
}
