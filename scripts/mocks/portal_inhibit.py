# SPDX-License-Identifier: GPL-3.0-or-later
'''The desktop portal's Inhibit interface, for python3-dbusmock.

Inhibit(window, flags, options) creates a request object and returns its path. Like the
real portal, the path is /org/freedesktop/portal/desktop/request/SENDER/TOKEN, TOKEN being
the option "handle_token" and SENDER the caller's unique name without ':' and with '_' for
'.'; a mock cannot see its caller, so the test passes that name as the parameter "sender".
Without either, the path is /org/freedesktop/portal/desktop/request/mock/t1 for the first
call, t2 for the next, and so on, as older portals chose their own.

The request answers with its Response signal: the parameter "response" (default 0,
granted; -1 never answers), emitted after the reply, or before it with the parameter
"response_first" set. The inhibition lasts until Close() is called on the request object;
each request object logs its own calls. With the parameter "grants" (flags, default all)
a request for any other flag answers 2, as portal-gtk does for all but the idle flag outside
GNOME. With the parameter "refuse" (a D-Bus error name)
every Inhibit fails with that error. Tests read the calls back with GetCalls.
'''

import dbus
import dbusmock
from gi.repository import GLib

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.Inhibit'
SYSTEM_BUS = False

REQUEST_IFACE = 'org.freedesktop.portal.Request'


def load(mock, parameters):
    mock.requests = 0
    mock.refuse = parameters.get('refuse', '')
    sender = parameters.get('sender', '').lstrip(':').replace('.', '_')
    response = int(parameters.get('response', 0))
    response_first = bool(parameters.get('response_first', False))
    grants = int(parameters.get('grants', 0xffffffff))

    def inhibit(self, window, flags, options):
        if self.refuse:
            raise dbus.exceptions.DBusException('Inhibit refused', name=self.refuse)
        self.requests += 1
        token = str(options.get('handle_token', ''))
        if sender and token:
            path = f'/org/freedesktop/portal/desktop/request/{sender}/{token}'
        else:
            path = f'/org/freedesktop/portal/desktop/request/mock/t{self.requests}'
        self.AddObject(path, REQUEST_IFACE, {}, [('Close', '', '', '')])

        code = response if int(flags) & ~grants == 0 else 2

        def answer():
            dbusmock.get_object(path).EmitSignal(REQUEST_IFACE, 'Response', 'ua{sv}',
                                                 [dbus.UInt32(code), dbus.Dictionary({}, signature='sv')])
            return False

        if response >= 0:
            if response_first:
                answer()
            else:
                GLib.idle_add(answer)
        return dbus.ObjectPath(path)

    mock.AddMethods(MAIN_IFACE, [
        ('Inhibit', 'sua{sv}', 'o', inhibit),
    ])
    mock.AddProperties(MAIN_IFACE, {'version': dbus.UInt32(3)})
