'''The freedesktop power manager's inhibitors, for python3-dbusmock.

Inhibit(application, reason) hands out cookies counting up from the parameter
"first_cookie" (default 2001); UnInhibit(cookie) takes one back and fails for a
cookie it never gave. HasInhibit() says whether any is live. With the parameter
"refuse" (a D-Bus error name) every Inhibit fails with that error. Tests read the
calls back with GetCalls.
'''

import dbus

BUS_NAME = 'org.freedesktop.PowerManagement'
MAIN_OBJ = '/org/freedesktop/PowerManagement/Inhibit'
MAIN_IFACE = 'org.freedesktop.PowerManagement.Inhibit'
SYSTEM_BUS = False


def load(mock, parameters):
    mock.next_cookie = int(parameters.get('first_cookie', 2001))
    mock.refuse = parameters.get('refuse', '')
    mock.cookies = set()

    def inhibit(self, application, reason):
        if self.refuse:
            raise dbus.exceptions.DBusException('Inhibit refused', name=self.refuse)
        cookie = self.next_cookie
        self.next_cookie += 1
        self.cookies.add(cookie)
        return dbus.UInt32(cookie)

    def uninhibit(self, cookie):
        if int(cookie) not in self.cookies:
            raise dbus.exceptions.DBusException('Invalid cookie',
                                                name='org.freedesktop.PowerManagement.Error')
        self.cookies.discard(int(cookie))

    def has_inhibit(self):
        return dbus.Boolean(bool(self.cookies))

    mock.AddMethods(MAIN_IFACE, [
        ('Inhibit', 'ss', 'u', inhibit),
        ('UnInhibit', 'u', '', uninhibit),
        ('HasInhibit', '', 'b', has_inhibit),
    ])
