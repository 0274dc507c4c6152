// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColorSchemeMonitor.h"
#include "SessionBus.h"

#include "PortalSettingsProxy.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QTimer>

namespace {

constexpr int callTimeoutMs = 1000;
constexpr int subscribeAttempts = 50;
constexpr int subscribeRetryMs = 100;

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
        const QDBusConnection bus = SessionBus::connection();
        m_portal = std::make_unique<PortalSettingsProxy>(
            portalService, QStringLiteral("/org/freedesktop/portal/desktop"), bus);
        m_portal->setTimeout(callTimeoutMs);
        m_appearing =
            new QDBusServiceWatcher(portalService, bus, QDBusServiceWatcher::WatchForRegistration, this);
        connect(m_appearing, &QDBusServiceWatcher::serviceRegistered, this, [this] { readLater(true); });
    }
    if (!m_followsBus) {
        m_followsBus = true;
        // A new connection hears nothing of what the last one listened to.
        connect(&SessionBus::instance(), &SessionBus::reconnected, this, [this] {
            m_portal.reset();
            delete std::exchange(m_appearing, nullptr);
            m_subscribed = false;
            start();
        });
    }
    subscribe(0);
    // Never waited for: the program starts drawing with the palette's lightness meanwhile.
    readLater(true, true);
}

void ColorSchemeMonitor::subscribe(int attempt) {
    if (m_subscribed)
        return;
    // Qt's bus connection sometimes refuses a signal at start-up, while other threads are
    // making their first calls over the same connection: without a second try, the
    // program would never hear of a change.
    QDBusConnection bus = SessionBus::connection();
    m_subscribed =
        bus.connect(portalService, QStringLiteral("/org/freedesktop/portal/desktop"),
                    QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"), this,
                    SLOT(settingChanged(QString, QString, QDBusVariant)));
    if (m_subscribed) {
        // A change made before now sent a signal that did not come here.
        if (attempt > 0)
            readLater(true);
        return;
    }
    if (attempt < subscribeAttempts)
        QTimer::singleShot(subscribeRetryMs, this, [this, attempt] { subscribe(attempt + 1); });
    else
        qWarning("Sorvanel: cannot follow the desktop's colour preference (the bus refused its signal)");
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
