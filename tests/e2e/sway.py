# SPDX-License-Identifier: GPL-3.0-or-later
"""A headless sway session with waybar along the top, for the end-to-end checks on a Wayland
desktop: the compositor on wlroots' headless back end with the pixman renderer, one 1440x900
output, XWayland, waybar with only its tray module (waybar is the StatusNotifierItem watcher
and host there) and mako, the notification server, unless asked to go without one. sway refuses to run as root: the session
runs as `nobody`, which reaches the private buses of scripts/testenv (started with --open-buses, the session under tests/e2e/private-session,
so that XWayland's display number and its abstract socket stay private too). The program and the checks stay root
and reach the compositor by the absolute path of its socket.

Input: a virtual pointer (tests/support/wayland) and wtype's virtual keyboard, since a headless
seat has no device of its own; the pointer's tool also keeps an idle keyboard on the seat from
the start, as a real seat has, so that the first key wtype types reaches XWayland's clients. Screenshots: grim. Windows: sway's tree; what the tree does not
list (popups, XWayland's override-redirect windows, the host's menu) is found on the screen."""

import collections
import json
import os
import pwd
import re
import shutil
import subprocess

from desktop import Failure, Session, Window, wait_for

WIDTH, HEIGHT = 1440, 900
BAR_HEIGHT = 30
DEFAULT_STYLE = "/etc/xdg/waybar/style.css"
# The common theme choice that leaves the bar's own dark colour behind the icons.
CLEAR_TRAY = '@import url("file://%s");\n#tray { background: transparent; }\n' % DEFAULT_STYLE
MODES = {"sway-wayland": "wayland", "sway-xwayland": "xcb"}

SWAY_CONFIG = """output HEADLESS-1 resolution {w}x{h} position 0 0 bg #1d1f21 solid_color
xwayland enable
exec waybar -c {bar} -s {style}
"""

WAYBAR_CONFIG = {"layer": "top", "position": "top", "height": BAR_HEIGHT, "modules-right": ["tray"],
                 "tray": {"spacing": 10}}


class Screen:
    """A screenshot, read from grim's PPM."""

    def __init__(self, data):
        parts = data.split(b"\n", 3)
        if parts[0] != b"P6":
            raise Failure("grim wrote no PPM image")
        self.w, self.h = (int(n) for n in parts[1].split())
        self.data = parts[3]

    def rgb(self, x, y):
        i = 3 * (y * self.w + x)
        return tuple(self.data[i:i + 3])


def changed_box(before, after, top=0, step=2, threshold=60, left=0):
    """The bounding rectangle of what differs between two screenshots below row `top` and right
    of column `left`, as a Window, or None."""
    found = []
    for y in range(top, after.h, step):
        row = 3 * y * after.w
        for x in range(left, after.w, step):
            i = row + 3 * x
            if sum(abs(a - b) for a, b in zip(after.data[i:i + 3], before.data[i:i + 3])) > threshold:
                found.append((x, y))
    if len(found) < 20:
        return None
    left, right = min(x for x, _ in found), max(x for x, _ in found)
    upper, lower = min(y for _, y in found), max(y for _, y in found)
    return Window("changed", "changed", "screen", left, upper, right - left + step, lower - upper + step)


def text_rows(screen, box, least=5):
    """The bands of rows inside a box (a menu) that hold text, top to bottom, as (top, bottom):
    one a menu entry, apart from the thin separator lines between groups. Text is what stands
    out from the box's own colour, greyed-out text too."""
    inside = [screen.rgb(x, y) for y in range(box.y + 4, box.y + box.h - 4, 3)
              for x in range(box.x + 8, box.x + box.w - 8, 3)]
    if not inside:
        return []
    background = collections.Counter(inside).most_common(1)[0][0]
    bands, start = [], None
    for y in range(box.y + 2, box.y + box.h - 2):
        row = [screen.rgb(x, y) for x in range(box.x + 8, box.x + box.w - 8)]
        inked = any(sum(abs(a - b) for a, b in zip(p, background)) > 150 for p in row)
        if inked and start is None:
            start = y
        elif not inked and start is not None:
            if y - start >= least:
                bands.append((start, y - 1))
            start = None
    return bands


class SwayDesktop(Session):
    speaks_dbus = True

    def __init__(self, work, artifacts, host="sway-wayland", style="default", build_dir="", notifications=True):
        super().__init__()
        if "SORVANEL_TESTENV" not in os.environ:
            raise Failure("run me inside scripts/testenv --open-buses")
        self.work, self.artifacts, self.host, self.style = work, artifacts, host, style
        self.mode = MODES[host]
        self.notifications_shown = notifications
        self.build_dir = build_dir
        self._drawn_icon = None
        self.pointer = None
        try:
            self._start_session()
        except Failure as error:
            self.close()
            raise Failure(f"{error}; the end of sway's log:\n{self.log_tail()}") from None
        except BaseException:
            self.close()
            raise

    def log_tail(self, lines=25):
        """What sway (and waybar, which it starts) last said, its debug lines left out."""
        try:
            with open(self.log_path, errors="replace") as log:
                said = [line.rstrip() for line in log if "[DEBUG]" not in line]
        except (AttributeError, OSError):
            return "(no log)"
        return "\n".join(said[-lines:])

    def _start_session(self):
        user = pwd.getpwnam("nobody")
        work, style = self.work, self.style
        self.session = os.path.join(work, f"sway-{style}" + ("" if self.notifications_shown else "-unserved"))
        runtime, home = os.path.join(self.session, "runtime"), os.path.join(self.session, "home")
        os.makedirs(runtime)
        os.makedirs(home)
        os.chmod(work, 0o755)
        os.chmod(self.session, 0o755)
        os.chmod(runtime, 0o700)
        for folder in (runtime, home):
            os.chown(folder, user.pw_uid, user.pw_gid)
        bar, style_file = self._write("waybar.json", json.dumps(WAYBAR_CONFIG)), DEFAULT_STYLE
        if style == "clear":
            style_file = self._write("waybar.css", CLEAR_TRAY)
        config = SWAY_CONFIG.format(w=WIDTH, h=HEIGHT, bar=bar, style=style_file)
        if self.notifications_shown:
            config += "exec mako\n"
        config = self._write("sway.conf", config)
        session_env = {
            "PATH": "/usr/bin:/bin", "HOME": home, "XDG_RUNTIME_DIR": runtime, "LANG": "C.UTF-8",
            "DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"],
            "DBUS_SYSTEM_BUS_ADDRESS": os.environ["DBUS_SYSTEM_BUS_ADDRESS"],
            "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman",
        }
        self.session_env = session_env
        self.log_path = os.path.join(self.session, "sway.log")
        with open(self.log_path, "w") as log:
            self._start("setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups",
                        "sway", "-c", config, env=session_env, stderr=log)
        socket = wait_for("sway's socket", lambda: next(
            (os.path.join(runtime, n) for n in os.listdir(runtime) if re.fullmatch(r"wayland-\d+", n)), None), 15)
        self.ipc = wait_for("sway's IPC socket", lambda: next(
            (os.path.join(runtime, n) for n in os.listdir(runtime) if n.startswith("sway-ipc.")), None), 15)
        self.env = dict(os.environ, WAYLAND_DISPLAY=socket, SWAYSOCK=self.ipc, QT_QPA_PLATFORM=self.mode)
        self.env.pop("DISPLAY", None)
        if self.mode == "xcb":
            display = wait_for("XWayland's socket", lambda: next(iter(os.listdir("/tmp/.X11-unix")), None)
                               if os.path.isdir("/tmp/.X11-unix") else None, 15)
            self.env["DISPLAY"] = ":" + display.lstrip("X")
            # XWayland lets in only its own user (the session's); the program and the checks run as root.
            granted = subprocess.run(["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups",
                                      "xhost", "+SI:localuser:root"], env=dict(session_env, DISPLAY=self.env["DISPLAY"]),
                                     capture_output=True, text=True, timeout=30)
            if granted.returncode != 0:
                raise Failure(f"xhost could not let root into XWayland: {granted.stderr.strip()}")
        tool = os.path.join(self.build_dir, "tests", "support", "wayland", "sorvanel-virtual-pointer")
        if not os.path.exists(tool):
            raise Failure(f"no virtual pointer at {tool} (is libwayland-dev installed?)")
        self.pointer = subprocess.Popen([tool, str(WIDTH), str(HEIGHT)], env=self.env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        self.processes.append(self.pointer)
        if self.pointer.stdout.readline().strip() != "ready":
            raise Failure("the virtual pointer did not start")
        wait_for("waybar's tray (the item watcher)", lambda: self._on_bus("org.kde.StatusNotifierWatcher"), 20)
        wait_for("waybar on the screen", self.tray_window, 20)
        if self.notifications_shown:
            wait_for("mako (the notification server)", lambda: self._on_bus("org.freedesktop.Notifications"), 20)

    def _write(self, name, text):
        path = os.path.join(self.session, name)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o644)
        return path

    def notifications(self):
        """The summaries of the notifications mako shows now."""
        reply = self.run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.Notifications",
                         "/fr/emersion/Mako", "fr.emersion.Mako.ListNotifications")
        if reply.returncode != 0:
            raise Failure(f"mako did not list its notifications: {reply.stderr.strip()}")
        # Each is a dictionary: the value follows its key on the next line.
        return re.findall(r'string "summary"\s+variant\s+string "([^"]*)"', reply.stdout)

    def _on_bus(self, name):
        reply = self.run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                         "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", f"string:{name}")
        return "boolean true" in reply.stdout

    # --- What is on the screen ---------------------------------------------------------------

    def screen(self):
        shot = subprocess.run(["grim", "-t", "ppm", "-"], env=self.env, capture_output=True, timeout=30)
        if shot.returncode != 0:
            raise Failure(f"grim failed: {shot.stderr.decode(errors='replace').strip()}")
        return Screen(shot.stdout)

    def screenshot(self, name):
        path = os.path.join(self.artifacts, name + ".png")
        self.run("grim", "-t", "png", path)
        return path

    def tray_window(self):
        """waybar's bar: the top rows, once drawn in a colour apart from the desktop's."""
        screen = self.screen()
        if screen.rgb(WIDTH // 2, BAR_HEIGHT // 2) == screen.rgb(WIDTH // 2, HEIGHT // 2):
            return None
        return Window("waybar", "waybar", "waybar", 0, 0, WIDTH, BAR_HEIGHT)

    def tray_box(self, screen=None):
        """The tray module's own box at the bar's right end (in its own colour in waybar's
        default style), as a Window: the run of columns at mid-height that share the colour
        of the bar's last column."""
        screen = screen or self.screen()
        y = BAR_HEIGHT // 2 - 8
        colour = screen.rgb(WIDTH - 1, y)
        left = WIDTH - 1
        while left > 0 and screen.rgb(left - 1, y) == colour:
            left -= 1
        return Window("tray", "tray", "waybar", left, 0, WIDTH - left, BAR_HEIGHT), colour

    def drawn_in_bar(self, bar, screen=None):
        """The item drawn on the bar: pixels at the bar's right end that differ from the colour
        of the tray's box behind them, with a margin of that box around them."""
        screen = screen or self.screen()
        box, colour = self.tray_box(screen)
        if box.w < 16 and box.w != WIDTH:
            box = Window("tray", "tray", "waybar", WIDTH - 200, 0, 200, BAR_HEIGHT)
        marked = [(x, y) for y in range(0, BAR_HEIGHT - 3) for x in range(max(box.x, WIDTH - 300), WIDTH)
                  if sum(abs(a - b) for a, b in zip(screen.rgb(x, y), colour)) > 90]
        if len(marked) < 6:
            return None
        left, right = min(x for x, _ in marked), max(x for x, _ in marked)
        top, bottom = min(y for _, y in marked), max(y for _, y in marked)
        left, top = max(0, left - 3), max(0, top - 3)
        right, bottom = min(WIDTH - 1, right + 3), min(BAR_HEIGHT - 1, bottom + 3)
        return Window("drawn", "icon", "waybar", left, top, right - left + 1, bottom - top + 1)

    def tray_icon(self):
        if not self._drawn_icon:
            self.move(WIDTH // 2, HEIGHT - 20)
            self._drawn_icon = self.drawn_in_bar(None)
        return self._drawn_icon

    def forget_icon(self):
        self._drawn_icon = None

    def tree_windows(self, focused_only=False):
        """sway's own windows (tiled and floating), both Wayland clients and XWayland's; with
        focused_only, the one that has the keyboard, if any."""
        tree = json.loads(self.run("swaymsg", "-t", "get_tree", "-r").stdout or "{}")
        found = []

        def walk(node):
            if node.get("type") in ("con", "floating_con") and node.get("pid") and (
                    node.get("focused") or not focused_only):
                rect = node["rect"]
                cls = node.get("app_id") or (node.get("window_properties") or {}).get("class") or ""
                found.append(Window(str(node["id"]), node.get("name") or "", cls, rect["x"], rect["y"], rect["width"],
                                    rect["height"]))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(tree)
        return found

    def program_windows(self):
        return [w for w in self.tree_windows() if "sorvanel" in w.cls.lower()]

    # --- Input -------------------------------------------------------------------------------

    def _pointer(self, line):
        self.pointer.stdin.write(line + "\n")
        self.pointer.stdin.flush()
        answer = self.pointer.stdout.readline().strip()
        if answer != "ok":
            raise Failure(f"the virtual pointer answered {answer!r} to {line!r}")

    def move(self, x, y):
        self._pointer(f"move {x} {y}")

    def click(self, x, y, button=1, modifiers=()):
        if modifiers:
            raise Failure("no modifiers with the virtual pointer")
        self.move(x, y)
        self._pointer(f"click {button}")

    def scroll(self, steps):
        self._pointer(f"scroll {steps}")

    def keys(self, *keys, delay=150):
        args = ["wtype"]
        for key in keys:
            args += ["-k", key, "-s", str(delay)]
        result = self.run(*args)
        if result.returncode != 0:
            raise Failure(f"wtype failed: {result.stderr.strip()}")

    def _programs_stopped(self):
        if self.pointer and self.pointer.poll() is None:
            self.pointer.stdin.close()

    def close(self):
        super().close()
        log = getattr(self, "log_path", "")
        if os.environ.get("E2E_KEEP_SWAY_LOG") and os.path.exists(log):
            shutil.copy(log, os.path.join(self.artifacts, f"sway-{self.style}.log"))
