// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// A shared on/off state a view owns for its lifetime (the panel's keep list being open):
// setting it tells everything that shows it.
class UIFlag : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool on READ on WRITE setOn NOTIFY onChanged)
public:
    explicit UIFlag(bool on = false, QObject* parent = nullptr)
        : QObject(parent)
        , m_on(on) {}

    bool on() const { return m_on; }
    void setOn(bool on) {
        if (on == m_on)
            return;
        m_on = on;
        Q_EMIT onChanged(on);
    }
    void toggle() { setOn(!m_on); }

Q_SIGNALS:
    void onChanged(bool on);

private:
    bool m_on;
};
