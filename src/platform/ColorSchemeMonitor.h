#pragma once

#include <QObject>

#include <memory>
#include <optional>

class PortalSettingsProxy;
class QDBusPendingCall;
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

    // Reads the preference, waiting at most about a second, and follows it from then on.
    // False when no portal answered. Calling it again only reads again.
    bool start();

    // True for dark, false for light; nothing when the desktop states no preference or no
    // portal has told us one.
    std::optional<bool> prefersDark() const { return m_prefersDark; }

Q_SIGNALS:
    void changed();

private:
    void readLater(bool readOne);
    bool take(const QDBusPendingCall& call);
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);
    void update(std::optional<bool> prefersDark);

    std::unique_ptr<PortalSettingsProxy> m_portal;
    std::optional<bool> m_prefersDark;
};
