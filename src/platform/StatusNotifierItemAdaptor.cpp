// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusNotifierItemAdaptor.h"
#include "StatusNotifierItem.h"

#include <QDBusMessage>

// Answers the bus on behalf of a tray item: property reads and clicks are handed on to the item,
// and the only state here is the pointer to it. The item is also the QObject parent, which lets
// QtDBus export the adaptor together with it and makes the item its owner. Clicks reach received()
// with the caller's bus name, while an activation token goes to tokenProvided() without one.
StatusNotifierItemAdaptor::StatusNotifierItemAdaptor(StatusNotifierItem* item)
    : QDBusAbstractAdaptor(item)
    , m_item(item) {}

QString StatusNotifierItemAdaptor::id() const {
    return m_item->id();
}

QString StatusNotifierItemAdaptor::title() const {
    return m_item->title();
}

QString StatusNotifierItemAdaptor::status() const {
    return m_item->status();
}

QString StatusNotifierItemAdaptor::iconName() const {
    return m_item->iconName();
}

QList<TrayPixmap> StatusNotifierItemAdaptor::iconPixmap() const {
    return m_item->iconPixmaps();
}

QString StatusNotifierItemAdaptor::iconThemePath() const {
    return m_item->iconThemePath();
}

TrayToolTip StatusNotifierItemAdaptor::toolTip() const {
    return m_item->toolTip();
}

QDBusObjectPath StatusNotifierItemAdaptor::menu() const {
    // The protocol's word for an item without a menu.
    const QString path = m_item->menuPath();
    // An empty string is not a valid D-Bus object path, so the reply needs a path even without a
    // menu.
    return QDBusObjectPath(path.isEmpty() ? QStringLiteral("/NO_DBUSMENU") : path);
}

QString StatusNotifierItemAdaptor::sender() const {
    return m_item->caller();
}

void StatusNotifierItemAdaptor::Activate(int x, int y) {
    m_item->received(StatusNotifierItem::Request::activate, {x, y}, sender());
}

void StatusNotifierItemAdaptor::SecondaryActivate(int x, int y) {
    m_item->received(StatusNotifierItem::Request::secondaryActivate, {x, y}, sender());
}

void StatusNotifierItemAdaptor::ContextMenu(int x, int y) {
    m_item->received(StatusNotifierItem::Request::contextMenu, {x, y}, sender());
}

void StatusNotifierItemAdaptor::Scroll(int delta, const QString& orientation) {
    // Nothing of the program's changes with the wheel.
    Q_UNUSED(delta);
    // The slot must exist all the same: without it a host's Scroll call would get an
    // unknown-method error.
    Q_UNUSED(orientation);
}

void StatusNotifierItemAdaptor::ProvideXdgActivationToken(const QString& token) {
    m_item->tokenProvided(token);
}
