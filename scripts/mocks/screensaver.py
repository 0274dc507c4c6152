# SPDX-License-Identifier: GPL-3.0-or-later
'''The freedesktop screen saver's inhibitors, for python3-dbusmock.

Inhibit(application_name, reason) hands out cookies counting up from the parameter
"first_cookie" (default 3001); UnInhibit(cookie) takes one back and fails for a
cookie it never gave. With the parameter "refuse" (a D-Bus error name) every
Inhibit fails with that error. Tests read the calls back with GetCalls.
'''

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cookie_inhibitor  # noqa: E402

BUS_NAME = 'org.freedesktop.ScreenSaver'
MAIN_OBJ = '/org/freedesktop/ScreenSaver'
MAIN_IFACE = 'org.freedesktop.ScreenSaver'
SYSTEM_BUS = False


def load(mock, parameters):
    mock.AddMethods(MAIN_IFACE,
                    cookie_inhibitor.add(mock, parameters, MAIN_IFACE, 3001, 'org.freedesktop.ScreenSaver.Error'))
