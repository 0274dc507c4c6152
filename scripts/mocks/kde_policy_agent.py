# SPDX-License-Identifier: GPL-3.0-or-later
'''KDE PowerDevil's policy agent, inhibitions only, for python3-dbusmock: nothing real can
serve it outside Plasma here.

AddInhibition(types, app_name, reason) hands out cookies counting up from the parameter
"first_cookie" (default 4001); ReleaseInhibition(cookie) takes one back.
HasInhibition(types) says whether a live inhibition has one of the types. With the
parameter "refuse" (a D-Bus error name) every AddInhibition fails with that error. Tests
read the calls back with GetCalls.
'''

import dbus

BUS_NAME = 'org.kde.Solid.PowerManagement.PolicyAgent'
MAIN_OBJ = '/org/kde/Solid/PowerManagement/PolicyAgent'
MAIN_IFACE = 'org.kde.Solid.PowerManagement.PolicyAgent'
SYSTEM_BUS = False


def load(mock, parameters):
    mock.next_cookie = int(parameters.get('first_cookie', 4001))
    mock.refuse = parameters.get('refuse', '')
    mock.inhibitions = {}

    def add(self, types, app_name, reason):
        if self.refuse:
            raise dbus.exceptions.DBusException('AddInhibition refused', name=self.refuse)
        cookie = self.next_cookie
        self.next_cookie += 1
        self.inhibitions[cookie] = int(types)
        return dbus.UInt32(cookie)

    def release(self, cookie):
        self.inhibitions.pop(int(cookie), None)

    def has(self, types):
        return dbus.Boolean(any(t & int(types) for t in self.inhibitions.values()))

    mock.AddMethods(MAIN_IFACE, [
        ('AddInhibition', 'uss', 'u', add),
        ('ReleaseInhibition', 'u', '', release),
        ('HasInhibition', 'u', 'b', has),
    ])
