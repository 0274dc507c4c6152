# SPDX-License-Identifier: GPL-3.0-or-later
"""A headless GNOME Shell session with the AppIndicator extension for the end-to-end checks.

The shell runs with a virtual monitor on the test environment's private session bus, its
settings in a keyfile. Input goes through mutter's RemoteDesktop session (relative pointer
motion only, as there is no screencast stream: into the top-left corner first, then on),
screenshots through the shell's Screenshot interface, which answers only a caller that owns
org.gnome.Screenshot: this process does. The program runs either as a Wayland client or
through XWayland ("wayland" or "xcb"). Run under tests/e2e/private-session, which gives the
session a /tmp and a network of its own, so XWayland's display number stays private."""

import glob
import os
import pwd
import re
import shlex
import shutil
import subprocess
import time

import dbus

from desktop import Failure, Session, Window, wait_for

SHELL = "org.gnome.Shell"
REMOTE = "org.gnome.Mutter.RemoteDesktop"
EXTENSION = "ubuntu-appindicators@ubuntu.com"
# evdev's button codes
BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}
KEYSYMS = {"Escape": 0xff1b, "Return": 0xff0d, "Down": 0xff54, "Up": 0xff52, "Tab": 0xff09}

SETTINGS = f"""[org/gnome/shell]
enabled-extensions=['{EXTENSION}']
welcome-dialog-last-shown-version='999'

# A plain desktop, so that what opens on it stands out on the screenshots
[org/gnome/desktop/background]
picture-options='none'
picture-uri=''
picture-uri-dark=''
color-shading-type='solid'
primary-color='#1c3f78'

[org/gnome/desktop/interface]
enable-hot-corners=false
enable-animations=false

"""


class Image:
    """A screenshot's pixels, read through ImageMagick as raw RGB."""

    def __init__(self, path):
        self.path = path
        size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, timeout=30)
        self.width, self.height = (int(n) for n in size.stdout.split())
        self.data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                                   timeout=30).stdout
        if len(self.data) != self.width * self.height * 3:
            raise Failure(f"cannot read the screenshot {path}")

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.data[at:at + 3])

    def region(self, x, y, w, h):
        return {(px, py): self.pixel(x + px, y + py) for py in range(h) for px in range(w)}


def changed_box(before, after, x, y, w, h, threshold=40):
    """The smallest rectangle around the pixels of a region that differ between two screenshots.
    Rows alike byte for byte are passed over: most are."""
    def differs(px, py):
        return sum(abs(a - b) for a, b in zip(before.pixel(px, py), after.pixel(px, py))) > threshold

    rows = []
    for py in range(y, y + h):
        start, end = (py * before.width + x) * 3, (py * before.width + x + w) * 3
        if before.data[start:end] == after.data[start:end]:
            continue
        first = next((px for px in range(x, x + w) if differs(px, py)), None)
        if first is not None:
            last = next(px for px in range(x + w - 1, first - 1, -1) if differs(px, py))
            rows.append((py, first, last))
    if not rows:
        return None
    left, right = min(r[1] for r in rows), max(r[2] for r in rows)
    top, bottom = rows[0][0], rows[-1][0]
    return Window("changed", "changed", "screen", left, top, right - left + 1, bottom - top + 1)


class GnomeShell(Session):
    # The shell takes its time to end.
    grace = 10

    def __init__(self, work, artifacts, mode="wayland", size="1440x900"):
        super().__init__()
        if mode not in ("wayland", "xcb"):
            raise Failure(f"no mode {mode}")
        self.work, self.artifacts, self.mode = work, artifacts, mode
        self.width, self.height = (int(n) for n in size.split("x"))
        self.bus = dbus.SessionBus()
        if self.bus.request_name("org.gnome.Screenshot") != dbus.bus.REQUEST_NAME_REPLY_PRIMARY_OWNER:
            raise Failure("cannot own org.gnome.Screenshot")
        self._start_shell(size)
        for name in (SHELL, REMOTE, "org.gnome.Shell.Screenshot", "org.kde.StatusNotifierWatcher"):
            wait_for(f"{name} on the bus", lambda: self.bus.name_has_owner(name) or self._ended(), 30)
        self.shell = self.bus.get_object(SHELL, "/org/gnome/Shell")
        self._leave_overview()
        # Desktop notifications: the shell shows them, a service of its own takes them on the bus.
        self._start_service("org.gnome.Shell.Notifications")
        wait_for("the notification service", lambda: self.bus.name_has_owner("org.freedesktop.Notifications"), 15)
        remote = self.bus.get_object(REMOTE, "/org/gnome/Mutter/RemoteDesktop")
        path = remote.CreateSession(dbus_interface=REMOTE)
        self.input = dbus.Interface(self.bus.get_object(REMOTE, path), f"{REMOTE}.Session")
        self.input.Start()
        self.pointer = None
        self.env = dict(os.environ, WAYLAND_DISPLAY=os.path.join(self.runtime, "wayland-e2e"), XDG_SESSION_TYPE="wayland",
                        XDG_CURRENT_DESKTOP="GNOME", QT_QPA_PLATFORM=mode)
        self.env.pop("DISPLAY", None)
        if mode == "xcb":
            # mutter starts XWayland on the first X client's connection
            self.env["DISPLAY"] = self._x_display()
            auth = wait_for("XWayland's authority file",
                            lambda: glob.glob(os.path.join(self.runtime, ".mutter-Xwaylandauth.*")), 15)
            self.env["XAUTHORITY"] = auth[0]

    def _start_shell(self, size):
        """The shell as an ordinary user: as root it shows a banner that would stand in the
        screenshots ("Logged in as a privileged user"). Its own HOME, runtime folder and settings;
        the test environment's buses stay reachable."""
        user = {}
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            user = dict(user=nobody.pw_uid, group=nobody.pw_gid, extra_groups=[])
            for folder in (os.environ["SORVANEL_TESTENV"], self.work):
                os.chmod(folder, 0o711)
        shell = os.path.join(self.work, "shell")
        self.runtime = os.path.join(shell, "runtime")
        settings = os.path.join(shell, "config", "glib-2.0", "settings")
        data = os.path.join(shell, "data", "gnome-shell")
        for folder in (self.runtime, settings, data):
            os.makedirs(folder, mode=0o700, exist_ok=True)
        with open(os.path.join(settings, "keyfile"), "w") as f:
            f.write(SETTINGS)
        # Without a display manager the shell cannot lock the screen and says so in a banner, once
        # per user: this one has seen it.
        open(os.path.join(data, "lock-warning-shown"), "w").close()
        if user:
            for root, folders, files in os.walk(shell):
                for name in [root] + [os.path.join(root, n) for n in folders + files]:
                    os.chown(name, user["user"], user["group"])
        env = dict(os.environ, HOME=shell, XDG_RUNTIME_DIR=self.runtime, XDG_CONFIG_HOME=os.path.join(shell, "config"),
                   XDG_DATA_HOME=os.path.join(shell, "data"), GSETTINGS_BACKEND="keyfile", XDG_SESSION_TYPE="wayland",
                   XDG_CURRENT_DESKTOP="GNOME", NO_AT_BRIDGE="1")
        self.shell_log = open(os.path.join(self.work, "gnome-shell.log"), "w")
        self._shell_env, self._user = env, user
        self.processes.append(subprocess.Popen(
            ["gnome-shell", "--headless", "--wayland", "--virtual-monitor", size, "--wayland-display=wayland-e2e"],
            env=env, stdin=subprocess.DEVNULL, stdout=self.shell_log, stderr=subprocess.STDOUT, **user))

    def _start_service(self, name):
        """A service of the shell's that the bus would start on demand, which the test
        environment's bus does not: started as its .service file says."""
        with open(f"/usr/share/dbus-1/services/{name}.service") as f:
            command = next(line.split("=", 1)[1] for line in f if line.startswith("Exec="))
        self.processes.append(subprocess.Popen(
            shlex.split(command), env=self._shell_env, stdin=subprocess.DEVNULL, stdout=self.shell_log,
            stderr=subprocess.STDOUT, **self._user))

    def _ended(self):
        if self.processes[0].poll() is not None:
            raise Failure(f"gnome-shell ended ({self.processes[0].returncode}); see {self.shell_log.name}")
        return False

    def _x_display(self):
        """The display mutter took for XWayland, as it says in its log: where /tmp is common
        the sockets there are not all its own."""
        def said():
            with open(self.shell_log.name) as log:
                found = re.search(r"Using public X11 display (:\d+)", log.read())
            return found and found.group(1)
        return wait_for("XWayland's display in the shell's log", said, 15)

    def _leave_overview(self):
        """The shell opens its overview at start-up, which hides the top bar's items. Closed only
        once the start-up is complete: closed before, the start-up never completes on GNOME 48,
        and the extension, which waits for it, never shows an item's button."""
        def started():
            with open(self.shell_log.name) as log:
                return "GNOME Shell started at" in log.read() or self._ended()
        wait_for("the shell's start-up to complete", started, 30)
        properties = dbus.Interface(self.shell, "org.freedesktop.DBus.Properties")
        if properties.Get(SHELL, "OverviewActive"):
            properties.Set(SHELL, "OverviewActive", False)
        wait_for("the overview to close", lambda: not properties.Get(SHELL, "OverviewActive"), 10)

    # --- input ---------------------------------------------------------------------------

    def move(self, x, y):
        if self.pointer is None:
            self.input.NotifyPointerMotionRelative(-4 * self.width, -4 * self.height)
            self.pointer = (0, 0)
        self.input.NotifyPointerMotionRelative(float(x - self.pointer[0]), float(y - self.pointer[1]))
        self.pointer = (x, y)

    def click(self, x, y, button=1, modifiers=()):
        self.move(x, y)
        time.sleep(0.1)  # the motion reaches the client before the press, as a hand's would
        self.input.NotifyPointerButton(BUTTONS[button], True)
        self.input.NotifyPointerButton(BUTTONS[button], False)

    def double_click(self, x, y):
        """Two clicks as one double click: well within any double-click time."""
        self.move(x, y)
        time.sleep(0.1)
        for _ in range(2):
            self.input.NotifyPointerButton(BUTTONS[1], True)
            self.input.NotifyPointerButton(BUTTONS[1], False)

    def keys(self, *keys, delay=150):
        for key in keys:
            self.input.NotifyKeyboardKeysym(KEYSYMS[key], True)
            self.input.NotifyKeyboardKeysym(KEYSYMS[key], False)
            time.sleep(delay / 1000)

    # --- what is on the screen -----------------------------------------------------------

    def screenshot(self, name, cursor=False):
        # The shell writes where its user may; the file is then moved to the artifacts.
        taken = os.path.join(self.runtime, "screenshot.png")
        done, _ = self.bus.get_object(SHELL, "/org/gnome/Shell/Screenshot").Screenshot(
            cursor, False, taken, dbus_interface="org.gnome.Shell.Screenshot")
        if not done:
            raise Failure(f"the shell took no screenshot for {name}")
        path = os.path.join(self.artifacts, name + ".png")
        shutil.move(taken, path)
        return path

    def image(self, name):
        return Image(self.screenshot(name))

    def close(self):
        super().close()
        self.shell_log.close()
