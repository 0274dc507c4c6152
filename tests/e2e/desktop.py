# SPDX-License-Identifier: GPL-3.0-or-later
"""A virtual desktop for the end-to-end checks: Xvfb, a tray host, xdotool for the mouse and
keys, ImageMagick's import for screenshots, and the program under test with its shell log
captured. Everything started here is stopped by close(), also on failure.

Tray hosts: "trayer" (XEmbed: the icon is a window of the program's inside the tray's), and
two that show items over D-Bus (StatusNotifierItem): "xfce" (xfce4-panel with its own settings
daemon, a dark top bar) and "lxqt" (lxqt-panel, a light top bar). Both of those own the
watcher on the session bus. No window manager runs unless asked for (window_manager=True:
Openbox, which frames windows and keeps them off the bars' reserved strips)."""

import collections
import glob
import os
import re
import signal
import subprocess
import threading
import time


class Failure(Exception):
    pass


def wait_for(what, predicate, timeout=10.0, interval=0.05):
    """Polls predicate until it gives a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


WINDOW_LINE = re.compile(
    r'^\s*(0x[0-9a-f]+) (?:"(?P<name>.*)"|\(has no name\)): \((?:"(?P<instance>[^"]*)" "(?P<cls>[^"]*)")?\)'
    r'\s+(?P<w>\d+)x(?P<h>\d+)\+-?\d+\+-?\d+\s+\+(?P<x>-?\d+)\+(?P<y>-?\d+)')


def check(condition, message):
    if not condition:
        raise Failure(message)


# Relative luminance and contrast ratio of (r, g, b) pixels, as the web's accessibility guidelines
# define them.
def luminance(rgb):
    def channel(value):
        value /= 255
        return value / 12.92 if value <= 0.03928 else ((value + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def contrast(first, second):
    a, b = luminance(first), luminance(second)
    return (max(a, b) + 0.05) / (min(a, b) + 0.05)


def image_pixels(command, env=None):
    """The pixels an ImageMagick command writes as text (txt:-), {(x, y): (r, g, b)}."""
    text = subprocess.run(command, env=env, capture_output=True, text=True, timeout=30).stdout
    found = {}
    for line in text.splitlines()[1:]:
        where, _, rest = line.partition(":")
        px, py = (int(n) for n in where.split(","))
        values = rest.strip().split(")")[0].strip("( ").split(",")
        found[(px, py)] = tuple(int(float(v)) for v in values[:3])
    return found


class Window:
    def __init__(self, wid, name, cls, x, y, w, h):
        self.id, self.name, self.cls = wid, name, cls
        self.x, self.y, self.w, self.h = x, y, w, h

    @property
    def centre(self):
        return self.x + self.w // 2, self.y + self.h // 2

    def __repr__(self):
        return f"<{self.id} {self.name!r} {self.cls} {self.w}x{self.h}+{self.x}+{self.y}>"


class Program:
    """One run of the program; its standard error is collected line by line."""

    def __init__(self, desktop, args, env):
        self.desktop = desktop
        self.lines = []
        self._lock = threading.Lock()
        self.process = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True, errors="replace")
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for line in self.process.stderr:
            with self._lock:
                self.lines.append(line.rstrip("\n"))

    def log(self):
        with self._lock:
            return list(self.lines)

    def find(self, pattern, start=0):
        """The first log line from index `start` on that matches, as a match object."""
        lines = self.log()
        for line in lines[start:]:
            match = re.search(pattern, line)
            if match:
                return match
        return None

    def wait_log(self, pattern, timeout=10.0, start=0):
        return wait_for(f"log line /{pattern}/", lambda: self.find(pattern, start), timeout)

    def mark(self):
        return len(self.log())

    def running(self):
        return self.process.poll() is None

    def stop(self, timeout=10.0):
        if self.running():
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._reader.join(2)
        return self.process.returncode


XFCE_PANEL = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="dark-mode" type="bool" value="true"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="icon-size" type="uint" value="16"/>
      <property name="size" type="uint" value="26"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="separator">
      <property name="expand" type="bool" value="true"/>
      <property name="style" type="uint" value="0"/>
    </property>
    <property name="plugin-2" type="string" value="systray">
      <property name="square-icons" type="bool" value="true"/>
    </property>
  </property>
</channel>
"""

LXQT_PANEL = """[General]
__userfile__=true

[panel1]
background-color=#e4e4e4
opacity=100
plugins=spacer,statusnotifier
position=Top
panelSize=28
iconSize=22
desktop=0
reserve-space=true
hidable=false

[spacer]
type=spacer
expandable=true

[statusnotifier]
type=statusnotifier
alignment=Right
"""

HOSTS = ("trayer", "xfce", "lxqt")


class Session:
    """What every desktop session here shares: the processes it started (stopped last to first
    by close()), the programs under test it launched, and `env`, the environment both see."""

    # How long a process has to end once asked, before it is killed.
    grace = 5

    def __init__(self):
        self.processes = []
        self.programs = []

    def _start(self, *args, env=None, stderr=subprocess.DEVNULL, **kwargs):
        process = subprocess.Popen(args, env=env or self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=stderr, **kwargs)
        self.processes.append(process)
        return process

    def run(self, *args):
        return subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=30)

    def launch(self, program_args, env=None):
        program = Program(self, program_args, dict(self.env, **(env or {})))
        self.programs.append(program)
        return program

    def _programs_stopped(self):
        """Called by close() between stopping the programs and the session's own processes."""

    def close(self):
        for program in self.programs:
            try:
                program.stop(5)
            except Exception:
                pass
        self._programs_stopped()
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
        for process in self.processes:
            try:
                process.wait(self.grace)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


class Desktop(Session):
    def __init__(self, work, artifacts, tray=True, size="1280x800", host="trayer", window_manager=False):
        super().__init__()
        self.work = work
        self.artifacts = artifacts
        self.host = host if tray else None
        self._drawn_icon = None
        self.display = self._start_xvfb(size)
        self.env = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb")
        self.env.pop("WAYLAND_DISPLAY", None)
        if self.host == "trayer":
            self._start("trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                        "--height", "24", "--SetDockType", "true", "--SetPartialStrut", "true",
                        "--transparent", "false", "--tint", "0xe8e8e8", "--expand", "true")
        elif self.host == "xfce":
            config = self._host_config("xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml", XFCE_PANEL)
            # The panel keeps its settings in xfconfd, which the private bus cannot start on
            # demand; without a window manager the panel waits for one unless told not to.
            daemons = glob.glob("/usr/lib/*/xfce4/xfconf/xfconfd")
            if not daemons:
                raise Failure("xfconfd is not installed")
            self._start(daemons[0], env=dict(self.env, XDG_CONFIG_HOME=config))
            wait_for("xfconfd on the bus", lambda: self._on_bus("org.xfce.Xfconf"), 10)
            self._start("xfce4-panel", "--disable-wm-check", env=dict(self.env, XDG_CONFIG_HOME=config))
        elif self.host == "lxqt":
            config = self._host_config("lxqt/panel.conf", LXQT_PANEL)
            self._start("lxqt-panel", env=dict(self.env, XDG_CONFIG_HOME=config))
        elif self.host is not None:
            raise Failure(f"no tray host named {self.host}")
        if self.host:
            wait_for(f"the tray host {self.host}", self.tray_window, 15)
        if self.host in ("xfce", "lxqt"):
            wait_for("the host's watcher", lambda: self._on_bus("org.kde.StatusNotifierWatcher"), 15)
        if window_manager:
            self._start("openbox", "--sm-disable")
            # Running once it names itself on the root window; the bar's strip is off the
            # work area it publishes once it has taken in the bar.
            wait_for("Openbox", lambda: "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK").stdout, 10)
            if self.host:
                wait_for("the work area clear of the bar", lambda: self.work_area()[1] > 0, 10)

    def work_area(self):
        """The window manager's work area of the first desktop as (x, y, w, h), or the root's."""
        numbers = re.findall(r"\d+", self.run("xprop", "-root", "_NET_WORKAREA").stdout.partition("=")[2])
        return tuple(int(n) for n in numbers[:4]) if len(numbers) >= 4 else (0, 0, 0, 0)

    def frame_extents(self, window):
        """The window manager's frame around `window` as (left, right, top, bottom)."""
        numbers = re.findall(r"\d+", self.run("xprop", "-id", window.id, "_NET_FRAME_EXTENTS").stdout.partition("=")[2])
        return tuple(int(n) for n in numbers[:4]) if len(numbers) >= 4 else (0, 0, 0, 0)

    @property
    def speaks_dbus(self):
        """Whether the host shows the icon as a StatusNotifierItem (no window of the program's)."""
        return self.host in ("xfce", "lxqt")

    def _host_config(self, relative, text):
        config = os.path.join(self.work, "host-config")
        path = os.path.join(config, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        return config

    def _on_bus(self, name):
        reply = self.run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                         "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", f"string:{name}")
        return "boolean true" in reply.stdout

    def _start_xvfb(self, size):
        read, write = os.pipe()
        process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size}x24",
                                    "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        self.processes.append(process)
        number = b""
        with os.fdopen(read, "rb") as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        return ":" + number.decode()

    def windows(self, visible_only=True):
        """Windows with their absolute geometry; only the mapped ones unless asked."""
        tree = self.run("xwininfo", "-root", "-tree").stdout
        listed = []
        for line in tree.splitlines():
            match = WINDOW_LINE.match(line)
            if match:
                listed.append(Window(match.group(1), match.group("name"), match.group("cls"),
                                     int(match.group("x")), int(match.group("y")), int(match.group("w")),
                                     int(match.group("h"))))
        if not visible_only:
            return listed
        mapped = set()
        for wid in self.run("xdotool", "search", "--onlyvisible", "--name", "").stdout.split():
            mapped.add(int(wid))
        return [w for w in listed if int(w.id, 16) in mapped]

    def tray_window(self):
        """The host's bar along the top of the screen."""
        for window in self.windows():
            if self.host == "trayer" and window.name == "panel" and window.cls == "trayer":
                return window
            if (self.host == "xfce" and window.cls == "Xfce4-panel" and window.y == 0 and window.w > 200
                    and window.h < 60):
                return window
            if self.host == "lxqt" and window.cls == "lxqt-panel" and window.name == "LXQt Panel":
                return window
        return None

    def program_windows(self):
        return [w for w in self.windows() if w.cls == "Sorvanel"]

    def tray_icon(self):
        """The program's icon in the tray: its small window inside trayer's, or where a host
        that speaks D-Bus draws it (the program has no window there)."""
        tray = self.tray_window()
        if not tray:
            return None
        if self.speaks_dbus:
            # Found once a launch, with the pointer away from the bar (a tooltip would count).
            if not self._drawn_icon:
                self.run("xdotool", "mousemove", "0", "400")
                self._drawn_icon = self.drawn_in_bar(tray)
            return self._drawn_icon
        for window in self.program_windows():
            if (window.w <= 64 and window.h <= 64 and tray.x <= window.x < tray.x + tray.w
                    and tray.y <= window.y < tray.y + tray.h):
                return window
        return None

    def forget_icon(self):
        self._drawn_icon = None

    def pixels(self, x, y, w, h):
        """The screen's colours in a rectangle, {(x, y): (r, g, b)} relative to its corner."""
        return image_pixels(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage", "txt:-"], self.env)

    def drawn_in_bar(self, bar):
        """The one thing drawn on the host's otherwise empty bar (its spacer fills the rest):
        the pixels that differ from the bar's own colour, with a margin of bar around them."""
        pixels = self.pixels(bar.x, bar.y, bar.w, bar.h)
        if not pixels:
            return None
        background = collections.Counter(pixels.values()).most_common(1)[0][0]
        marked = [(x, y) for (x, y), rgb in pixels.items()
                  if sum(abs(a - b) for a, b in zip(rgb, background)) > 90]
        # Not the bar's own border lines, which run along it.
        rows = collections.Counter(y for _, y in marked)
        marked = [(x, y) for x, y in marked if rows[y] < bar.w // 2]
        if len(marked) < 6:
            return None
        left, right = min(x for x, _ in marked), max(x for x, _ in marked)
        top, bottom = min(y for _, y in marked), max(y for _, y in marked)
        left, top = max(0, left - 3), max(0, top - 3)
        right, bottom = min(bar.w - 1, right + 3), min(bar.h - 1, bottom + 3)
        return Window("drawn", "icon", "host", bar.x + left, bar.y + top, right - left + 1, bottom - top + 1)

    def click(self, x, y, button=1, modifiers=()):
        args = ["xdotool"]
        for key in modifiers:
            args += ["keydown", key]
        args += ["mousemove", str(x), str(y), "click", str(button)]
        for key in reversed(modifiers):
            args += ["keyup", key]
        self.run(*args)

    def keys(self, *keys, delay=150):
        self.run("xdotool", "key", "--delay", str(delay), *keys)

    def screenshot(self, name):
        path = os.path.join(self.artifacts, name + ".png")
        self.run("import", "-window", "root", path)
        return path
