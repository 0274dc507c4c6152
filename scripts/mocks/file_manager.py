# SPDX-License-Identifier: GPL-3.0-or-later
'''The freedesktop file manager interface, for python3-dbusmock.

ShowItems, ShowFolders and ShowItemProperties (uris, startup_id) accept anything
and show nothing. With the parameter "refuse" (a D-Bus error name) every call
fails with that error. Tests read the calls back with GetCalls.
'''

import dbus

BUS_NAME = 'org.freedesktop.FileManager1'
MAIN_OBJ = '/org/freedesktop/FileManager1'
MAIN_IFACE = 'org.freedesktop.FileManager1'
SYSTEM_BUS = False


def load(mock, parameters):
    mock.refuse = parameters.get('refuse', '')

    def show(self, uris, startup_id):
        if self.refuse:
            raise dbus.exceptions.DBusException('Refused', name=self.refuse)

    mock.AddMethods(MAIN_IFACE, [
        ('ShowItems', 'ass', '', show),
        ('ShowFolders', 'ass', '', show),
        ('ShowItemProperties', 'ass', '', show),
    ])
