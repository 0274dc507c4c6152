// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptingService.h"
#include "AppModel.h"
#include "SessionBus.h"
#include "ShellLog.h"
#include "SorvanelAdaptor.h"

#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <utility>

// Turns bus calls into model operations and model signals into bus replies and property changes.
// Calls whose outcome comes later are kept, as messages in a list or inside a callback, and
// answered when the model reports. Change signals start a zero-length timer, whose firing compares
// a fresh set of properties with the last one announced. A session started for callers is tied to
// them by a generation number and a list of watched bus names, and both must agree before a
// departure ends it. After a reconnection the same publishing runs again, then the callers are
// looked for anew.
ScriptingService::ScriptingService(AppModel& model, const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_bus(bus)
    , m_announce(new QTimer(this))
    , m_callers(new QDBusServiceWatcher(this)) {
    qDBusRegisterMetaType<PlannedMove>();
    qDBusRegisterMetaType<PlannedMoves>();
    // The bus finds a method's types by the names its signature spells.
    qRegisterMetaType<PlannedMoves>("PlannedMoves");
    m_announce->setSingleShot(true);
    // Zero fires once the event loop is reached again, so several signals from one change, such as
    // activeChanged and untilChanged, end in a single announcement.
    m_announce->setInterval(0);
    connect(m_announce, &QTimer::timeout, this, &ScriptingService::announce);

    const AwakeSession& session = m_model.awake();
    connect(&session, &AwakeSession::activeChanged, this, &ScriptingService::announceSoon);
    connect(&session, &AwakeSession::untilChanged, this, &ScriptingService::announceSoon);
    connect(&session, &AwakeSession::nowChanged, this, &ScriptingService::announceSoon);
    connect(&session, &AwakeSession::pendingChanged, this, &ScriptingService::announceSoon);
    connect(&m_model.tidyState(), &TidyState::tidyingChanged, this, &ScriptingService::announceSoon);
    connect(&m_model.tidyState(), &TidyState::lastTidyChanged, this, &ScriptingService::announceSoon);
    connect(&m_model.desktop(), &DesktopFigures::countChanged, this, &ScriptingService::announceSoon);
    // The starting point for comparison: what is already true now is not announced, only what
    // differs from it later.
    m_announced = properties();

    connect(&m_model, &AppModel::tidyFinished, this,
            [this](qsizetype moved, qsizetype failed, const QString& folder, const QString& problem) {
                // The list is emptied before the replies go out, so each waiting call is answered
                // once. All of them share the one result: 12 moved and 1 failed gives each caller
                // 12, 1 and the folder, in the order of Tidy's return value and out parameters. A
                // tidy no script asked for finds the list empty and sends nothing.
                for (const QDBusMessage& call : std::exchange(m_tidyCalls, {}))
                    m_bus.send(problem.isEmpty() ? call.createReply({uint(moved), uint(failed), folder})
                                                 : call.createErrorReply(failedError, problem));
            });
    connect(&m_model, &AppModel::undoFinished, this,
            [this](int restored, int failed, const QString& problem) {
                for (const QDBusMessage& call : std::exchange(m_undoCalls, {}))
                    m_bus.send(problem.isEmpty() ? call.createReply({uint(restored), uint(failed)})
                                                 : call.createErrorReply(failedError, problem));
            });

    m_callers->setConnection(m_bus);
    // Only departures matter here; a caller is already on the bus when it is bound.
    m_callers->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(m_callers, &QDBusServiceWatcher::serviceUnregistered, this, &ScriptingService::callerLeft);
}

ScriptingService::~ScriptingService() = default;

void ScriptingService::publish() {
    // moveTo() comes through here again, and the adaptor made the first time still serves: a
    // second one would offer the same interface twice.
    if (!findChild<SorvanelAdaptor*>())
        new SorvanelAdaptor(this);
    if (!m_bus.isConnected() || !m_bus.registerObject(objectPath, this)) {
        qWarning().noquote() << QStringLiteral("Sorvanel: scripts cannot reach this copy: no session bus");
        return;
    }
    // RequestName, not registerService(), which would wait for the bus's answer.
    constexpr uint doNotQueue = 4;
    // The bus's answer when the name is now ours. With doNotQueue a name held by someone else is
    // answered with another number at once, instead of leaving us in line for it.
    constexpr uint primaryOwner = 1;
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    request << QString(serviceName) << doNotQueue;
    auto* call = new QDBusPendingCallWatcher(m_bus.asyncCall(request), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<uint> reply = *call;
        call->deleteLater();
        if (!reply.isError() && reply.value() == primaryOwner) {
            qCDebug(shellLog) << "scripting interface on the session bus";
            return;
        }
        qWarning().noquote()
            << QStringLiteral("Sorvanel: scripts cannot reach this copy: %1 is taken on the session bus")
                   .arg(serviceName);
    });
    // Which bus this is: a caller's name means the same caller only on the same bus.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
    auto* id = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), this);
    connect(id, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QString> reply = *call;
        call->deleteLater();
        // Empty after a failed answer, so two failures in a row do not count as the same bus.
        const QString before = std::exchange(m_busId, reply.isError() ? QString() : reply.value());
        // Empty on the first publishing; filled by moveTo() before a later one. On the same bus
        // each caller is checked again by bind(). On another bus each is treated as gone, and the
        // last of them to be removed ends the session if it is still the bound one.
        const QStringList callers = std::exchange(m_rebinding, {});
        for (const QString& caller : callers) {
            if (!before.isEmpty() && before == m_busId)
                bind(caller);
            else
                callerLeft(caller);
        }
    });
}

std::unique_ptr<ScriptingService> ScriptingService::onSessionBus(AppModel& model) {
    auto service = std::make_unique<ScriptingService>(model, SessionBus::connection());
    service->publish();
    SessionBus& bus = SessionBus::instance();
    // The pointer stays good when the unique_ptr is handed to the caller. As the connection's
    // context object it also ends the connection when the service is destroyed.
    ScriptingService* moved = service.get();
    connect(&bus, &SessionBus::reconnected, moved, [moved] { moved->moveTo(SessionBus::connection()); });
    bus.watch();
    return service;
}

void ScriptingService::moveTo(const QDBusConnection& bus) {
    // Whoever waited for an answer over the lost connection has had the bus's error instead.
    m_tidyCalls.clear();
    // Without this an undo finishing later would send its answer to calls made on the old
    // connection.
    m_undoCalls.clear();
    // The callers a session is bound to: still here if this is the same bus and they are on it.
    m_rebinding = m_callers->watchedServices();
    m_callers->setWatchedServices({});
    m_bus = bus;
    m_callers->setConnection(m_bus);
    for (const QString& caller : std::as_const(m_rebinding))
        m_callers->addWatchedService(caller); // so that callerLeft() finds them
    // Comes after m_rebinding is filled and m_bus replaced, since the answer to GetId uses both.
    publish();
    // What the new connection's listeners know is nothing yet.
    m_announced.clear();
    announceSoon();
}

// --- Properties ----------------------------------------------------------------------------

bool ScriptingService::awake() const {
    return m_model.awake().active();
}

// Seconds left, with two special values: 0 when no session is active and -1 when one has no end.
// An end at 12:00:00 seen at 11:58:30 gives 90; seen at 12:00:05 it gives 0, as a negative result
// could be taken for the endless case.
qlonglong ScriptingService::remainingSeconds() const {
    const AwakeSession& session = m_model.awake();
    if (!session.active())
        return 0;
    if (!session.until())
        return -1;
    // Counted against the session's ticking clock, as the menu's countdown is.
    return std::max<qlonglong>(0, session.now().secsTo(*session.until()));
}

QStringList ScriptingService::awakeLevels() const {
    const AwakeSession& session = m_model.awake();
    return session.active() ? session.levels() : QStringList();
}

bool ScriptingService::tidying() const {
    return m_model.tidyState().tidying();
}

uint ScriptingService::desktopItems() const {
    // A negative count must be raised to 0 before the cast: -1 would otherwise be announced as
    // 4294967295.
    return uint(std::max(0, m_model.desktop().count()));
}

// An empty map stands for no tidy yet. The casts fix the types scripts see: a 64-bit count of
// seconds since the epoch, and an unsigned number of items.
QVariantMap ScriptingService::lastTidy() const {
    const std::optional<LastTidy>& last = m_model.tidyState().lastTidy();
    if (!last)
        return {};
    return {{QStringLiteral("date"), qlonglong(last->date.toSecsSinceEpoch())},
            {QStringLiteral("folder"), last->folder},
            {QStringLiteral("items"), uint(last->count)}};
}

QVariantMap ScriptingService::properties() const {
    return {{QStringLiteral("Awake"), awake()},
            {QStringLiteral("RemainingSeconds"), remainingSeconds()},
            {QStringLiteral("AwakeLevels"), awakeLevels()},
            {QStringLiteral("Tidying"), tidying()},
            {QStringLiteral("DesktopItems"), desktopItems()},
            {QStringLiteral("LastTidy"), lastTidy()}};
}

void ScriptingService::announceSoon() {
    // A timer already running is left alone; one firing reads all the properties, so it covers
    // later changes too.
    if (!m_announce->isActive())
        m_announce->start();
}

void ScriptingService::announce() {
    const QVariantMap now = properties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // A key missing from m_announced yields an invalid QVariant, which differs from any real
        // value. After moveTo() clears the map, all six properties are therefore sent.
        if (m_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    m_announced = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        objectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The last, empty list is for properties named without their value; here every change carries
    // its value.
    signal << QString(interfaceName) << changed << QStringList();
    m_bus.send(signal);
}

// --- Keep Awake ------------------------------------------------------------------------------

void ScriptingService::StartAwake(uint minutes) {
    // The model takes an int: 2147483647 still fits, while 2147483648 would turn negative in the
    // cast.
    if (minutes > uint(INT_MAX)) {
        sendErrorReply(QDBusError::InvalidArgs,
                       QStringLiteral("%1 minutes is more than Keep Awake can count.").arg(minutes));
        return;
    }
    // The message and connection are copied because QDBusContext offers them only during the call,
    // while the callback may run after it.
    setDelayedReply(true);
    const QDBusMessage call = message();
    const QDBusConnection bus = connection();
    m_model.startAwake(int(minutes), [call, bus](const AppModel::Refusal& refusal) {
        bus.send(refusal ? call.createErrorReply(refusedError, *refusal) : call.createReply());
    });
}

void ScriptingService::StopAwake() {
    m_model.stopAwake();
}

void ScriptingService::StartAwakeWhileConnected() {
    const QString caller = message().service();
    const AwakeSession& session = m_model.awake();
    const bool running = session.active() || session.pending();
    // The generation alone is not enough: m_boundGeneration starts at 0 before anything is bound,
    // so there must also be a watched caller.
    if (running && session.generation() == m_boundGeneration && !m_callers->watchedServices().isEmpty()) {
        // The session another caller started: it lasts until the last of them leaves.
        bind(caller);
        return;
    }
    if (session.active() && !session.pending() && !session.until()) {
        // Kept awake until turned off by the user already: it stays so after the caller.
        return;
    }
    // Reached when nothing runs, or when what runs is pending or has an end time.
    setDelayedReply(true);
    const QDBusMessage call = message();
    const QDBusConnection bus = connection();
    m_model.startAwake(0, [call, bus](const AppModel::Refusal& refusal) {
        bus.send(refusal ? call.createErrorReply(refusedError, *refusal) : call.createReply());
    });
    // Callers of an earlier session are dropped first, or the new one would also wait for them to
    // leave. The generation is read after startAwake(), so that a change made by that request is
    // included.
    m_callers->setWatchedServices({});
    m_boundGeneration = session.generation();
    bind(caller);
}

void ScriptingService::bind(const QString& caller) {
    m_callers->addWatchedService(caller);
    // A caller gone before the watch was in place would never be reported: ask whether it
    // is still there, after the watch (the bus answers in order).
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << caller;
    auto* call = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, caller](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<bool> reply = *call;
        call->deleteLater();
        // An error proves nothing about the caller, so it stays watched.
        if (!reply.isError() && !reply.value())
            callerLeft(caller);
    });
}

void ScriptingService::callerLeft(const QString& caller) {
    // A departure can be reported twice, by the watcher and by bind()'s question; the second
    // report finds the name removed and stops here.
    if (!m_callers->removeWatchedService(caller))
        return;
    const AwakeSession& session = m_model.awake();
    if (session.generation() != m_boundGeneration) {
        // The user (or another script) has changed the session since: it is theirs now.
        m_callers->setWatchedServices({});
        return;
    }
    // With two callers bound, the first to leave stops here and the second ends the session.
    if (!m_callers->watchedServices().isEmpty())
        return;
    qCDebug(shellLog).noquote() << QStringLiteral("Keep Awake ended: %1 left the bus").arg(caller);
    m_model.stopAwake();
}
