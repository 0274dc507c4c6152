'''The desktop portal's Inhibit interface, for python3-dbusmock.

Inhibit(window, flags, options) creates a request object and returns its path:
/org/freedesktop/portal/desktop/request/mock/t1 for the first call, t2 for the
next, and so on. The inhibition lasts until Close() is called on that object;
each request object logs its own calls. With the parameter "refuse" (a D-Bus error
name) every Inhibit fails with that error. Tests read the calls back with GetCalls.
'''

import dbus

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.Inhibit'
SYSTEM_BUS = False

REQUEST_IFACE = 'org.freedesktop.portal.Request'


def load(mock, parameters):
    mock.requests = 0
    mock.refuse = parameters.get('refuse', '')

    def inhibit(self, window, flags, options):
        if self.refuse:
            raise dbus.exceptions.DBusException('Inhibit refused', name=self.refuse)
        self.requests += 1
        path = f'/org/freedesktop/portal/desktop/request/mock/t{self.requests}'
        self.AddObject(path, REQUEST_IFACE, {}, [('Close', '', '', '')])
        return dbus.ObjectPath(path)

    mock.AddMethods(MAIN_IFACE, [
        ('Inhibit', 'sua{sv}', 'o', inhibit),
    ])
    mock.AddProperties(MAIN_IFACE, {'version': dbus.UInt32(3)})
