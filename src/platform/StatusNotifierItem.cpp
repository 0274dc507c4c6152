// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusNotifierItem.h"
#include "BusPeer.h"
#include "StatusNotifierItemAdaptor.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDebug>
#include <QtEndian>

#include <algorithm>

namespace {

// Limits each asynchronous call. One left unanswered ends as an error, so its handler still runs
// and the item does not wait for good.
constexpr int callMs = 5000;

QString watcherName() {
    return QString::fromLatin1(StatusNotifierItem::watcherService);
}

// Only builds a message to the bus daemon itself; the caller decides whether to await an answer.
QDBusMessage busCall(const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), method);
    call.setArguments(arguments);
    return call;
}

// Each item of the process has a name of its own, as hosts expect of items.
QString serviceNameFor() {
    // In process 4242 the first item ends in -4242-1 and the second in -4242-2.
    static int made = 0;
    return QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(++made);
}

} // namespace

// Puts nothing on the bus yet. The adaptor has to exist before start(), whose registerObject()
// exports the adaptors it finds on this object.
StatusNotifierItem::StatusNotifierItem(const QString& id, QObject* parent)
    : QObject(parent)
    , m_id(id)
    , m_service(serviceNameFor())
    , m_bus(QString()) {
    TrayDBusTypes::registerTypes();
    qRegisterMetaType<StatusNotifierItem::Call>();
    m_adaptor = new StatusNotifierItemAdaptor(this);
}

// The name given to the watcher: the well-known one while we own it, otherwise the connection's
// unique name, such as ":1.42". Before there is a connection, it is the name that will be asked
// for.
QString StatusNotifierItem::serviceName() const {
    return m_nameOwned || !m_bus.isConnected() ? m_service : m_bus.baseService();
}

StatusNotifierItem::~StatusNotifierItem() {
    if (m_bus.isConnected()) {
        m_bus.unregisterObject(QString::fromLatin1(objectPath));
        if (m_nameOwned)
            m_bus.call(busCall(QStringLiteral("ReleaseName"), {m_service}), QDBus::NoBlock);
    }
}

// May be called again with a new connection. All that was learnt over the earlier one is dropped,
// and the name and the watcher are asked for afresh.
void StatusNotifierItem::start(const QDBusConnection& bus) {
    if (m_bus.isConnected() && m_bus.name() != bus.name()) {
        m_bus.unregisterObject(QString::fromLatin1(objectPath));
        if (m_nameOwned)
            m_bus.call(busCall(QStringLiteral("ReleaseName"), {m_service}), QDBus::NoBlock);
    }
    // Each pending answer carries the session it was asked in. One asked in session 1 that arrives
    // after this has become 2 is ignored.
    ++m_session;
    m_bus = bus;
    m_nameOwned = false;
    m_nameAnswered = false;
    m_registered = false;
    m_watcherOwner.clear();
    // The keys are unique names, which mean nothing on another connection; the calls held in
    // m_waiting go for the same reason.
    m_processes.clear();
    m_waiting.clear();
    if (!m_bus.registerObject(QString::fromLatin1(objectPath), this, QDBusConnection::ExportAdaptors))
        qWarning().noquote() << QStringLiteral("Sorvanel: the tray item's path is taken on the bus");
    // Takes its signal connection along, so the old watcher cannot report an owner into the new
    // session.
    delete m_watcher;
    m_watcher = new QDBusServiceWatcher(watcherName(), m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) { watcherOwned(owner); });
    requestName();
    // Asked once the service watcher is in place, so an owner that appears in between is still
    // noticed. The order of this and the name request does not matter: registerWithWatcher() waits
    // for both.
    lookForWatcher();
}

void StatusNotifierItem::requestName() {
    // A name already taken is refused at once instead of being handed to us later, when nothing
    // here would notice.
    constexpr uint doNotQueue = 4;
    auto* call = new QDBusPendingCallWatcher(
        m_bus.asyncCall(busCall(QStringLiteral("RequestName"), {m_service, doNotQueue}), callMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, session = m_session](QDBusPendingCallWatcher* c) {
                c->deleteLater();
                const QDBusPendingReply<uint> reply = *c;
                if (session != m_session)
                    return;
                constexpr uint primaryOwner = 1, alreadyOwner = 4;
                // Means answered, not granted: it is set on an error too, since registration waits
                // for it and can go ahead without the name.
                m_nameAnswered = true;
                // Without it the item registers under its connection's own name, which
                // hosts take as well.
                m_nameOwned =
                    !reply.isError() && (reply.value() == primaryOwner || reply.value() == alreadyOwner);
                if (!m_nameOwned)
                    qWarning().noquote()
                        << QStringLiteral("Sorvanel: the bus did not give the tray item its name %1: %2")
                               .arg(m_service, reply.isError() ? reply.error().message()
                                                               : QString::number(reply.value()));
                registerWithWatcher();
            });
}

// The service watcher reports changes only, so a watcher that was already running has to be asked
// for. An owner it has reported meanwhile wins over this reply, which may be older.
void StatusNotifierItem::lookForWatcher() {
    auto* call = new QDBusPendingCallWatcher(
        m_bus.asyncCall(busCall(QStringLiteral("GetNameOwner"), {watcherName()}), callMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, session = m_session](QDBusPendingCallWatcher* c) {
                c->deleteLater();
                const QDBusPendingReply<QString> reply = *c;
                // No watcher yet: the service watcher says when one comes.
                if (session == m_session && !reply.isError() && m_watcherOwner.isEmpty())
                    watcherOwned(reply.value());
            });
}

// Reached from both the service watcher and the first lookup. An empty owner means that the
// watcher has gone; a different one means a new watcher, which does not know the item yet.
void StatusNotifierItem::watcherOwned(const QString& owner) {
    if (owner == m_watcherOwner)
        return;
    // Changed before anything is asked, as the handlers compare their captured owner with it and
    // so drop answers about the previous watcher.
    m_watcherOwner = owner;
    m_registered = false;
    m_watcherHost.clear();
    if (owner.isEmpty())
        return;
    BusPeer::processName(m_bus, owner, this, [this, owner, session = m_session](const QString& process) {
        if (session != m_session || owner != m_watcherOwner)
            return;
        m_watcherHost = process;
        // Also spares received() a lookup when this same connection calls the item.
        m_processes.insert(owner, process);
        // Comes before the registration, so directly connected slots can still adjust the item to
        // this host.
        Q_EMIT hostFound(process);
        registerWithWatcher();
    });
}

// Called when the name is answered and when the watcher's process is known: the earlier call
// returns at the check, the later one registers. After a refusal nothing is tried again until the
// watcher's owner changes or start() is called.
void StatusNotifierItem::registerWithWatcher() {
    // Both the name and the watcher's host are needed first, whichever comes last.
    if (!m_nameAnswered || m_watcherOwner.isEmpty() || !m_processes.contains(m_watcherOwner) || m_registered)
        return;
    // GNOME Shell's extension watches an item's well-known name besides its proxy, and drops
    // an item whose name it sees appear after its properties came (a race it lost two times
    // in three here); under the connection's own name it watches the proxy only. Nor does it
    // then find the name by itself later and show the item twice.
    if (m_watcherHost == QLatin1String("gnome-shell") && m_nameOwned) {
        // Sent ahead of the registration on the same connection, and the bus keeps that order.
        // Clearing m_nameOwned then makes serviceName() give the unique name below, and keeps the
        // destructor from releasing the name twice.
        m_bus.call(busCall(QStringLiteral("ReleaseName"), {m_service}), QDBus::NoBlock);
        m_nameOwned = false;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(watcherName(), QStringLiteral("/StatusNotifierWatcher"), watcherName(),
                                       QStringLiteral("RegisterStatusNotifierItem"));
    call.setArguments({serviceName()});
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, session = m_session, owner = m_watcherOwner](QDBusPendingCallWatcher* c) {
                c->deleteLater();
                const QDBusPendingReply<> reply = *c;
                // An answer from a watcher since replaced must not mark the item as registered
                // with its successor.
                if (session != m_session || owner != m_watcherOwner)
                    return;
                if (reply.isError()) {
                    qWarning().noquote()
                        << QStringLiteral("Sorvanel: the tray's watcher refused the item: %1")
                               .arg(reply.error().message());
                    return;
                }
                m_registered = true;
                Q_EMIT registered();
            });
}

// Turns 32-bit ARGB values into bytes with alpha first, whatever the machine's byte order:
// 0x80FF0000 becomes 80 FF 00 00. A full 2 by 2 image gives 16 bytes.
TrayPixmap StatusNotifierItem::pixmapOf(int width, int height, const QList<quint32>& argb) {
    // The smaller of the list and the area, so that the loop stays within both. Negative sides
    // count as 0, and surplus values are ignored.
    const qsizetype count =
        std::min<qsizetype>(argb.size(), qsizetype(std::max(width, 0)) * std::max(height, 0));
    TrayPixmap pixmap{width, height, QByteArray(count * 4, '\0')};
    auto* out = reinterpret_cast<uchar*>(pixmap.argb.data());
    for (qsizetype i = 0; i < count; ++i, out += 4)
        qToBigEndian(argb[i], out);
    return pixmap;
}

// Unlike the other setters this one does not compare first, so each call makes hosts fetch the
// icon again.
void StatusNotifierItem::setIconPixmaps(const QList<TrayPixmap>& pixmaps) {
    m_pixmaps = pixmaps;
    Q_EMIT m_adaptor->NewIcon();
}

void StatusNotifierItem::setIconName(const QString& name, const QString& themePath) {
    if (name == m_iconName && themePath == m_themePath)
        return;
    // Stored before the signal, because NewIcon carries no value and a host answers it by reading
    // the properties.
    m_iconName = name;
    m_themePath = themePath;
    Q_EMIT m_adaptor->NewIcon();
}

void StatusNotifierItem::setToolTip(const QString& title, const QString& text) {
    if (title == m_toolTip.title && text == m_toolTip.text)
        return;
    m_toolTip.title = title;
    m_toolTip.text = text;
    Q_EMIT m_adaptor->NewToolTip();
}

void StatusNotifierItem::setTitle(const QString& title) {
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT m_adaptor->NewTitle();
}

void StatusNotifierItem::setStatus(const QString& status) {
    if (status == m_status)
        return;
    m_status = status;
    // This signal carries the new value itself, unlike the others here.
    Q_EMIT m_adaptor->NewStatus(status);
}

void StatusNotifierItem::setMenuPath(const QString& path) {
    if (path == m_menuPath)
        return;
    m_menuPath = path;
    Q_EMIT m_adaptor->NewMenu();
}

// The unique name of the connection whose call is being handled. It is empty for a call from
// within the program, which received() takes as having no host to look up.
QString StatusNotifierItem::caller() const {
    return calledFromDBus() ? message().service() : QString();
}

// Kept for the next request only: received() attaches it to that call and clears it. A second
// token before then replaces the first.
void StatusNotifierItem::tokenProvided(const QString& token) {
    m_token = token;
}

// Reports a request through `called`, with the host's process name once that is known. Calls from
// one sender keep their order, but a call from a known host may overtake those still held for
// another.
void StatusNotifierItem::received(Request request, const QPoint& at, const QString& sender) {
    Call call{request, at, {}, m_token};
    // Cleared before any slot runs or any lookup starts, so no later request can pick it up; a
    // held call has its own copy.
    m_token.clear();
    if (sender.isEmpty()) {
        Q_EMIT called(call);
        return;
    }
    if (const auto known = m_processes.constFind(sender); known != m_processes.constEnd()) {
        call.host = *known;
        Q_EMIT called(call);
        return;
    }
    // The first call of a host not met yet waits for its name; later ones queue behind it.
    QList<Call>& waiting = m_waiting[sender];
    // The first click makes the size 1 and starts the lookup; a second one during the wait makes
    // it 2 and returns. The single answer then releases both.
    waiting << call;
    if (waiting.size() > 1)
        return;
    BusPeer::processName(m_bus, sender, this, [this, sender, session = m_session](const QString& process) {
        if (session != m_session)
            return;
        // Stored before the held calls go out, so a call that arrives while a slot runs finds the
        // name and does not start another queue.
        m_processes.insert(sender, process);
        // Taken out of m_waiting first, so slots that lead to start() or to new calls cannot
        // change the list being walked.
        const QList<Call> held = m_waiting.take(sender);
        for (Call call : held) {
            call.host = process;
            Q_EMIT called(call);
        }
    });
}
