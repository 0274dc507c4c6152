# SPDX-License-Identifier: GPL-3.0-or-later
'''The desktop portal's Settings interface, for python3-dbusmock.

Holds one value per (namespace, key). The parameter "color_scheme" (an integer)
sets org.freedesktop.appearance color-scheme; without it that key is unset and
reads fail with org.freedesktop.portal.Error.NotFound, as the portal's do. With
"version" 1 the interface has only Read, which wraps the value in a second
variant as old portals did; from version 2 it also has ReadOne, which does not.

Tests change a value with SetSetting(namespace, key, value) on the interface
org.freedesktop.DBus.Mock.Settings (this sends no signal) and send
SettingChanged themselves with EmitSignal.
'''

import dbus

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.Settings'
SYSTEM_BUS = False

MOCK_SETTINGS_IFACE = 'org.freedesktop.DBus.Mock.Settings'
APPEARANCE = 'org.freedesktop.appearance'


def load(mock, parameters):
    mock.settings = {}
    if 'color_scheme' in parameters:
        mock.settings[(APPEARANCE, 'color-scheme')] = dbus.UInt32(int(parameters['color_scheme']))
    version = int(parameters.get('version', 2))

    def lookup(self, namespace, key):
        try:
            return self.settings[(str(namespace), str(key))]
        except KeyError:
            raise dbus.exceptions.DBusException('Requested setting not found',
                                                name='org.freedesktop.portal.Error.NotFound')

    # variant_level counts the variants around a value, the argument's own included.
    def read(self, namespace, key):
        value = lookup(self, namespace, key)
        return type(value)(value, variant_level=2)

    def read_one(self, namespace, key):
        value = lookup(self, namespace, key)
        return type(value)(value, variant_level=1)

    def set_setting(self, namespace, key, value):
        self.settings[(str(namespace), str(key))] = value

    methods = [('Read', 'ss', 'v', read)]
    if version >= 2:
        methods.append(('ReadOne', 'ss', 'v', read_one))
    mock.AddMethods(MAIN_IFACE, methods)
    mock.AddMethods(MOCK_SETTINGS_IFACE, [('SetSetting', 'ssv', '', set_setting)])
    mock.AddProperties(MAIN_IFACE, {'version': dbus.UInt32(version)})
