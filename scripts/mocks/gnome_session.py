# SPDX-License-Identifier: GPL-3.0-or-later
'''GNOME's session manager, inhibitors only, for python3-dbusmock.

Inhibit(app_id, toplevel_xid, reason, flags) hands out cookies counting up from
the parameter "first_cookie" (default 1001); Uninhibit(cookie) takes one back and
fails for a cookie it never gave. IsInhibited(flags) says whether any live
inhibitor has one of the flags. With the parameter "refuse" (a D-Bus error name)
every Inhibit fails with that error. Tests read the calls back with GetCalls.
'''

import dbus

BUS_NAME = 'org.gnome.SessionManager'
MAIN_OBJ = '/org/gnome/SessionManager'
MAIN_IFACE = 'org.gnome.SessionManager'
SYSTEM_BUS = False


def load(mock, parameters):
    mock.next_cookie = int(parameters.get('first_cookie', 1001))
    mock.refuse = parameters.get('refuse', '')
    mock.inhibitors = {}

    def inhibit(self, app_id, toplevel_xid, reason, flags):
        if self.refuse:
            raise dbus.exceptions.DBusException('Inhibit refused', name=self.refuse)
        cookie = self.next_cookie
        self.next_cookie += 1
        self.inhibitors[cookie] = int(flags)
        return dbus.UInt32(cookie)

    def uninhibit(self, cookie):
        if self.inhibitors.pop(int(cookie), None) is None:
            raise dbus.exceptions.DBusException('Unable to uninhibit: Invalid cookie',
                                                name='org.gnome.SessionManager.GeneralError')

    def is_inhibited(self, flags):
        return dbus.Boolean(any(f & int(flags) for f in self.inhibitors.values()))

    mock.AddMethods(MAIN_IFACE, [
        ('Inhibit', 'susu', 'u', inhibit),
        ('Uninhibit', 'u', '', uninhibit),
        ('IsInhibited', 'u', 'b', is_inhibited),
    ])
