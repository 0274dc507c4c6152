// SPDX-License-Identifier: GPL-3.0-or-later
#include "DBusMenuExporter.h"
#include "DBusMenuAdaptor.h"

#include <functional>

namespace {

// The host's form of a label: "_" before the access key, "__" for an underscore.
QString hostLabel(const QString& label) {
    // "&Save_as && go" becomes "_Save__as & go": the single "&" marks the access key, the pair is
    // a literal ampersand, and the underscore is doubled so that the host does not take it for a
    // mark. A lone "&" at the end still gives "_".
    QString out;
    out.reserve(label.size());
    for (qsizetype i = 0; i < label.size(); ++i) {
        const QChar c = label.at(i);
        if (c == QLatin1Char('_')) {
            out += QStringLiteral("__");
        } else if (c == QLatin1Char('&')) {
            // The bounds test has to come first, as at() may not be called past the end. Skipping
            // the second "&" keeps it from being read as a mark of its own: "&&&x" gives "&_x".
            if (i + 1 < label.size() && label.at(i + 1) == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            } else {
                out += QLatin1Char('_');
            }
        } else {
            out += c;
        }
    }
    return out;
}

// Only what differs from the protocol's defaults is sent.
QVariantMap allProperties(const TrayMenuEntry& entry) {
    QVariantMap map;
    if (entry.separator) {
        map.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
        map.insert(QStringLiteral("label"), hostLabel(entry.label));
        // A named icon wins over the PNG data; the two are not sent together.
        if (!entry.iconName.isEmpty())
            map.insert(QStringLiteral("icon-name"), entry.iconName);
        else if (!entry.iconPng.isEmpty())
            map.insert(QStringLiteral("icon-data"), entry.iconPng);
        // The state is sent even when it is 0, because the protocol's default for it is neither on
        // nor off.
        if (entry.checkable) {
            map.insert(QStringLiteral("toggle-type"),
                       entry.exclusive ? QStringLiteral("radio") : QStringLiteral("checkmark"));
            map.insert(QStringLiteral("toggle-state"), entry.checked ? 1 : 0);
        }
        if (!entry.children.empty())
            map.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    }
    if (!entry.enabled)
        map.insert(QStringLiteral("enabled"), false);
    if (!entry.visible)
        map.insert(QStringLiteral("visible"), false);
    return map;
}

QVariantMap filtered(const QVariantMap& all, const QStringList& names) {
    // An empty list of names asks for everything. A name the entry does not carry is left out,
    // which tells the host that the default holds.
    if (names.isEmpty())
        return all;
    QVariantMap some;
    for (const QString& name : names)
        if (all.contains(name))
            some.insert(name, all.value(name));
    return some;
}

// A depth of 0 stops at this entry, and a negative one goes down to the leaves. With depth 1 the
// direct children are listed at depth 0, so without their own children; their "children-display",
// if asked for, still tells the host that there is more to fetch.
DBusMenuLayout layoutOf(int id, const QVariantMap& properties, const std::vector<TrayMenuEntry>& children,
                        int depth, const QStringList& names) {
    DBusMenuLayout layout{id, filtered(properties, names), {}};
    if (depth == 0)
        return layout;
    for (const TrayMenuEntry& child : children)
        layout.children << QVariant::fromValue(
            layoutOf(child.id, allProperties(child), child.children, depth < 0 ? -1 : depth - 1, names));
    return layout;
}

} // namespace

DBusMenuExporter::DBusMenuExporter(QObject* parent)
    : QObject(parent)
    , m_bus(QString()) {
    // QtDBus can only marshal custom types it has been told of, so they are registered before
    // anything is exported.
    TrayDBusTypes::registerTypes();
    m_adaptor = new DBusMenuAdaptor(this);
}

DBusMenuExporter::~DBusMenuExporter() {
    if (!m_path.isEmpty())
        m_bus.unregisterObject(m_path);
}

bool DBusMenuExporter::publish(const QDBusConnection& bus, const QString& path) {
    // A non-empty m_path means that this object is registered on m_bus, so the old path must be
    // released before m_bus is replaced.
    if (!m_path.isEmpty())
        m_bus.unregisterObject(m_path);
    m_bus = bus;
    m_path = path;
    if (m_bus.registerObject(path, this, QDBusConnection::ExportAdaptors))
        return true;
    // Cleared so that the destructor does not unregister a path that belongs to another object.
    // The earlier registration is gone by now as well.
    m_path.clear();
    return false;
}

void DBusMenuExporter::setEntries(std::vector<TrayMenuEntry> entries) {
    // An equal list leaves the revision alone, which is what lets prepare() report that nothing
    // changed.
    if (entries == m_entries)
        return;
    // The list and its revision are in place before the signal, so a slot that reads the layout
    // gets the new one. Pointers from find() into the old list are invalid from here on.
    m_entries = std::move(entries);
    ++m_revision;
    Q_EMIT layoutUpdated(m_revision, 0);
}

// Searches depth first and returns the first match. The lambda goes through std::function because
// it has to call itself by name.
const TrayMenuEntry* DBusMenuExporter::find(int id) const {
    const std::function<const TrayMenuEntry*(const std::vector<TrayMenuEntry>&)> search =
        [&](const std::vector<TrayMenuEntry>& list) -> const TrayMenuEntry* {
        for (const TrayMenuEntry& entry : list) {
            if (entry.id == id)
                return &entry;
            if (const TrayMenuEntry* found = search(entry.children))
                return found;
        }
        return nullptr;
    };
    return search(m_entries);
}

void DBusMenuExporter::refuse(int id) {
    if (calledFromDBus())
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no menu entry %1").arg(id));
}

bool DBusMenuExporter::has(int id) const {
    // 0 is the menu itself, which has no entry in the list.
    return id == 0 || find(id);
}

DBusMenuLayout DBusMenuExporter::layout(int parentId, int depth, const QStringList& names) const {
    if (parentId == 0) {
        const QVariantMap root{{QStringLiteral("children-display"), QStringLiteral("submenu")}};
        return layoutOf(0, root, m_entries, depth, names);
    }
    const TrayMenuEntry* entry = find(parentId);
    if (!entry)
        return {};
    return layoutOf(entry->id, allProperties(*entry), entry->children, depth, names);
}

std::optional<QVariantMap> DBusMenuExporter::properties(int id, const QStringList& names) const {
    if (id == 0)
        return filtered({{QStringLiteral("children-display"), QStringLiteral("submenu")}}, names);
    const TrayMenuEntry* entry = find(id);
    // No value means no such entry; an empty map is a real answer, such as "enabled" asked of an
    // entry that is enabled.
    if (!entry)
        return std::nullopt;
    return filtered(allProperties(*entry), names);
}

bool DBusMenuExporter::prepare(int id) {
    const uint before = m_revision;
    // Directly connected slots run before the emit returns, so a setEntries() made in one of them
    // shows in the revision. A queued slot would come too late to count.
    Q_EMIT aboutToShow(id);
    return m_revision != before;
}

bool DBusMenuExporter::handleEvent(int id, const QString& eventId) {
    if (!has(id))
        return false;
    // A click on the menu itself and events of other kinds are accepted without effect; just an
    // unknown id gives false.
    if (eventId == QLatin1String("clicked") && id != 0)
        Q_EMIT triggered(id);
    else if (eventId == QLatin1String("opened")) {
        // Prepared first, so that slots of opened() find the refreshed entries. The result can be
        // dropped, since a change has already been announced by layoutUpdated().
        prepare(id);
        Q_EMIT opened(id);
    }
    return true;
}
