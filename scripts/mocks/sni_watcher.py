# SPDX-License-Identifier: GPL-3.0-or-later
'''The StatusNotifierWatcher of a tray host that speaks StatusNotifierItem, for
python3-dbusmock: it says a host is registered, and keeps the items that register.

Programs built with Qt show their tray icon over D-Bus (StatusNotifierItem) when this
service says a host is there, and export the icon's menu (DBusMenu) for the host to draw.
'''

import dbus

BUS_NAME = 'org.kde.StatusNotifierWatcher'
MAIN_OBJ = '/StatusNotifierWatcher'
MAIN_IFACE = 'org.kde.StatusNotifierWatcher'
SYSTEM_BUS = False


def load(mock, parameters):
    mock.items = []

    def register_item(self, service):
        name = str(service)
        self.items.append(name)
        self.Set(MAIN_IFACE, 'RegisteredStatusNotifierItems', dbus.Array(self.items, signature='s'))
        self.EmitSignal(MAIN_IFACE, 'StatusNotifierItemRegistered', 's', [name])

    def register_host(self, service):
        pass

    mock.AddMethods(MAIN_IFACE, [
        ('RegisterStatusNotifierItem', 's', '', register_item),
        ('RegisterStatusNotifierHost', 's', '', register_host),
    ])
    mock.AddProperties(MAIN_IFACE, {
        'RegisteredStatusNotifierItems': dbus.Array([], signature='s'),
        'IsStatusNotifierHostRegistered': True,
        'ProtocolVersion': dbus.Int32(0),
    })
