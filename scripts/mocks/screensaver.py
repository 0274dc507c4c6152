'''The freedesktop screen saver's inhibitors, for python3-dbusmock.

Inhibit(application_name, reason) hands out cookies counting up from the parameter
"first_cookie" (default 3001); UnInhibit(cookie) takes one back and fails for a
cookie it never gave. With the parameter "refuse" (a D-Bus error name) every
Inhibit fails with that error. Tests read the calls back with GetCalls.
'''

import dbus

BUS_NAME = 'org.freedesktop.ScreenSaver'
MAIN_OBJ = '/org/freedesktop/ScreenSaver'
MAIN_IFACE = 'org.freedesktop.ScreenSaver'
SYSTEM_BUS = False


def load(mock, parameters):
    mock.next_cookie = int(parameters.get('first_cookie', 3001))
    mock.refuse = parameters.get('refuse', '')
    mock.cookies = set()

    def inhibit(self, application_name, reason):
        if self.refuse:
            raise dbus.exceptions.DBusException('Inhibit refused', name=self.refuse)
        cookie = self.next_cookie
        self.next_cookie += 1
        self.cookies.add(cookie)
        return dbus.UInt32(cookie)

    def uninhibit(self, cookie):
        if int(cookie) not in self.cookies:
            raise dbus.exceptions.DBusException('Invalid cookie',
                                                name='org.freedesktop.ScreenSaver.Error')
        self.cookies.discard(int(cookie))

    mock.AddMethods(MAIN_IFACE, [
        ('Inhibit', 'ss', 'u', inhibit),
        ('UnInhibit', 'u', '', uninhibit),
    ])
