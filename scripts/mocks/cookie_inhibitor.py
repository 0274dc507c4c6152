# SPDX-License-Identifier: GPL-3.0-or-later
'''Inhibitors handed out as cookies, as the freedesktop power manager and screen saver
do: the part of those two python3-dbusmock templates that is the same.'''

import dbus


def add(mock, parameters, interface, default_first_cookie, error_name):
    '''Inhibit(application, reason) hands out cookies counting up from the parameter
    "first_cookie"; UnInhibit(cookie) takes one back and fails with `error_name` for a
    cookie it never gave. With the parameter "refuse" (a D-Bus error name) every Inhibit
    fails with that error. Returns the methods to add, for the caller to extend.'''
    mock.next_cookie = int(parameters.get('first_cookie', default_first_cookie))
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
            raise dbus.exceptions.DBusException('Invalid cookie', name=error_name)
        self.cookies.discard(int(cookie))

    return [
        ('Inhibit', 'ss', 'u', inhibit),
        ('UnInhibit', 'u', '', uninhibit),
    ]
