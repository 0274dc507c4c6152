#include "ColorSchemeMonitor.h"

#include "PortalSettingsProxy.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

namespace {

constexpr int callTimeoutMs = 1000;

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorScheme = QStringLiteral("color-scheme");

// Older portals answer Read with the value inside a second variant; signals carry one.
std::optional<bool> prefersDarkIn(QVariant value) {
    for (int depth = 0; depth < 4 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    if (value.typeId() != QMetaType::UInt && value.typeId() != QMetaType::Int)
        return std::nullopt;
    switch (value.toInt()) {
    case 1:
        return true;
    case 2:
        return false;
    default: // 0: no preference
        return std::nullopt;
    }
}

bool lacksReadOne(const QDBusError& error) {
    return error.type() == QDBusError::UnknownMethod;
}

} // namespace

ColorSchemeMonitor::ColorSchemeMonitor(QObject* parent)
    : QObject(parent) {}

ColorSchemeMonitor::~ColorSchemeMonitor() = default;

void ColorSchemeMonitor::start() {
    if (!m_portal) {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        m_portal = std::make_unique<PortalSettingsProxy>(
            portalService, QStringLiteral("/org/freedesktop/portal/desktop"), bus);
        m_portal->setTimeout(callTimeoutMs);
        connect(m_portal.get(), &PortalSettingsProxy::SettingChanged, this,
                &ColorSchemeMonitor::settingChanged);
        auto* appearing =
            new QDBusServiceWatcher(portalService, bus, QDBusServiceWatcher::WatchForRegistration, this);
        connect(appearing, &QDBusServiceWatcher::serviceRegistered, this, [this] { readLater(true); });
    }
    // Never waited for: the program starts drawing with the palette's lightness meanwhile.
    readLater(true, true);
}

// Older portals lack ReadOne; Read gives the same value wrapped once more.
void ColorSchemeMonitor::readLater(bool readOne, bool announce) {
    const QDBusPendingCall call =
        readOne ? m_portal->ReadOne(appearance, colorScheme) : m_portal->Read(appearance, colorScheme);
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, readOne, announce](QDBusPendingCallWatcher* watcher) {
                if (readOne && watcher->isError() && lacksReadOne(watcher->error())) {
                    readLater(false, announce);
                } else {
                    const bool taken = take(*watcher);
                    if (announce)
                        Q_EMIT answered(taken);
                }
                watcher->deleteLater();
            });
}

bool ColorSchemeMonitor::take(const QDBusPendingCall& call) {
    const QDBusPendingReply<QDBusVariant> reply = call;
    if (!reply.isError()) {
        update(prefersDarkIn(reply.value().variant()));
        return true;
    }
    // A portal that has no such setting has still answered: the desktop states no preference.
    if (reply.error().name() == QLatin1String("org.freedesktop.portal.Error.NotFound")) {
        update(std::nullopt);
        return true;
    }
    return false;
}

void ColorSchemeMonitor::settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    if (group == appearance && key == colorScheme)
        update(prefersDarkIn(value.variant()));
}

void ColorSchemeMonitor::update(std::optional<bool> prefersDark) {
    if (prefersDark == m_prefersDark)
        return;
    m_prefersDark = prefersDark;
    Q_EMIT changed();
}
