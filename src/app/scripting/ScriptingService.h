// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScriptingTypes.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class AppModel;
class QDBusServiceWatcher;
class QDBusUnixFileDescriptor;
class QTimer;

// The program's interface for scripts on the user's session bus (org.sorvanel.Sorvanel,
// data/dbus/org.sorvanel.Sorvanel.xml), which sorvanelctl speaks. Every method is the
// model's own operation, refused as the model refuses it; answers that wait for the model
// (the system's answer to Keep Awake, a tidy, an undo, a plan) are sent later, so the main
// thread never waits. A session started for a caller ends when the caller leaves the bus,
// unless it has been changed since.
class ScriptingService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_PROPERTY(bool Awake READ awake)
    Q_PROPERTY(qlonglong RemainingSeconds READ remainingSeconds)
    Q_PROPERTY(QStringList AwakeLevels READ awakeLevels)
    Q_PROPERTY(bool Tidying READ tidying)
    Q_PROPERTY(uint DesktopItems READ desktopItems)
    Q_PROPERTY(QVariantMap LastTidy READ lastTidy)

public:
    static constexpr QLatin1String serviceName{"org.sorvanel.Sorvanel"};
    static constexpr QLatin1String objectPath{"/org/sorvanel/Sorvanel"};
    static constexpr QLatin1String interfaceName{"org.sorvanel.Sorvanel"};
    static constexpr QLatin1String refusedError{"org.sorvanel.Sorvanel.Error.Refused"};
    static constexpr QLatin1String failedError{"org.sorvanel.Sorvanel.Error.Failed"};

    explicit ScriptingService(AppModel& model, const QDBusConnection& bus, QObject* parent = nullptr);
    ~ScriptingService() override;

    // The running program's service, published on the session bus. Whatever takes the
    // connection away, the name and the object come back with a new one.
    static std::unique_ptr<ScriptingService> onSessionBus(AppModel& model);

    // Puts the interface on the bus and asks for the name, without waiting for the answer.
    void publish();
    // The same on a new connection to the session bus, once the last one was lost. A session
    // bound to callers goes on while they are still there.
    void moveTo(const QDBusConnection& bus);

    bool awake() const;
    qlonglong remainingSeconds() const;
    QStringList awakeLevels() const;
    bool tidying() const;
    uint desktopItems() const;
    QVariantMap lastTidy() const;

    // The bus methods (called by the adaptor, inside a call).
    void StartAwake(uint minutes);
    void StopAwake();
    void StartAwakeWhileConnected();
    uint Tidy(uint& failed, QString& folder);
    uint Undo(uint& failed);
    QString PlanTidy(PlannedMoves& moves);
    QString PlanTidyTo(const QDBusUnixFileDescriptor& plan, uint& items);

private:
    // Sends what changed of the properties, once per turn of the event loop.
    void announceSoon();
    void announce();
    QVariantMap properties() const;
    void callerLeft(const QString& caller);
    void bind(const QString& caller);

    AppModel& m_model;
    QDBusConnection m_bus;
    QTimer* m_announce;
    QVariantMap m_announced; // what the bus was last told
    QList<QDBusMessage> m_tidyCalls;
    QList<QDBusMessage> m_undoCalls;
    // The callers a session was started for, while it is the session they started.
    QDBusServiceWatcher* m_callers;
    quint64 m_boundGeneration = 0;
    QString m_busId;         // the bus's own id, once it has answered
    QStringList m_rebinding; // bound callers, to be looked for on a new connection
};
