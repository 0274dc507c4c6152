# SPDX-License-Identifier: GPL-3.0-or-later
'''The freedesktop power manager's inhibitors, for python3-dbusmock.

Inhibit(application, reason) hands out cookies counting up from the parameter
"first_cookie" (default 2001); UnInhibit(cookie) takes one back and fails for a
cookie it never gave. HasInhibit() says whether any is live. With the parameter
"refuse" (a D-Bus error name) every Inhibit fails with that error. Tests read the
calls back with GetCalls.
'''

import os
import sys

import dbus

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cookie_inhibitor  # noqa: E402

BUS_NAME = 'org.freedesktop.PowerManagement'
MAIN_OBJ = '/org/freedesktop/PowerManagement/Inhibit'
MAIN_IFACE = 'org.freedesktop.PowerManagement.Inhibit'
SYSTEM_BUS = False


def load(mock, parameters):
    methods = cookie_inhibitor.add(mock, parameters, MAIN_IFACE, 2001, 'org.freedesktop.PowerManagement.Error')

    def has_inhibit(self):
        return dbus.Boolean(bool(self.cookies))

    mock.AddMethods(MAIN_IFACE, methods + [('HasInhibit', '', 'b', has_inhibit)])
