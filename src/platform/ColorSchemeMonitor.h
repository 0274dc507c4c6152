// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <memory>
#include <optional>

class PortalSettingsProxy;
class QDBusPendingCall;
class QDBusServiceWatcher;
class QDBusVariant;

// The desktop's light or dark preference, from the desktop portal's settings
// (org.freedesktop.appearance color-scheme), followed as it changes. Read again whenever the
// portal appears on the bus, since one that starts after us sends no change for the value
// it already has.
class ColorSchemeMonitor : public QObject {
    Q_OBJECT

public:
    explicit ColorSchemeMonitor(QObject* parent = nullptr);
    ~ColorSchemeMonitor() override;

    // Asks for the preference and follows it from then on; returns at once. `answered`
    // follows when the first read is over, whether a portal answered or not. Calling it
    // again only reads again.
    void start();

    // True for dark, false for light; nothing when the desktop states no preference or no
    // portal has told us one.
    std::optional<bool> prefersDark() const { return m_prefersDark; }

Q_SIGNALS:
    void changed();
    // The read that start() asked for is over; `fromPortal` false when no portal answered.
    void answered(bool fromPortal);

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void subscribe(int attempt);
    void readLater(bool readOne, bool announce = false);
    bool take(const QDBusPendingCall& call);
    void update(std::optional<bool> prefersDark);

    std::unique_ptr<PortalSettingsProxy> m_portal;
    std::optional<bool> m_prefersDark;
    bool m_subscribed = false;
    bool m_followsBus = false;
    QDBusServiceWatcher* m_appearing = nullptr;
};
