#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end checks of the real program on a virtual desktop with a tray host.

Run inside scripts/testenv (private buses, mock logind, throw-away HOME):
    e2e.py --program build/sorvanel --artifacts DIR CASE
Each case starts its own Xvfb, trayer and program, with a temporary XDG_CONFIG_HOME and a
demonstration desktop, and stops all of them at the end. Screenshots go to DIR.
On sway (--host sway-wayland or sway-xwayland, sway.py) the environment also needs
scripts/testenv's --open-buses and tests/e2e/private-session inside it, and --build-dir for
the virtual pointer.
To look closer at a failure: E2E_LOG_RULES sets the program's QT_LOGGING_RULES (for example
"sorvanel.shell.debug=true;qt.qpa.input.events=true") and E2E_LOG_LINES how much of its log
is printed."""

import argparse
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

import a11y
from desktop import HOSTS, Desktop, Failure, check, contrast, image_pixels, wait_for
import sway
import sway_cases

SAMPLE_FILES = ["notes.txt", "holiday.jpg", "invoice.pdf", "song.mp3"]
PANEL_WIDTH = 360


class Case:
    def __init__(self, program, artifacts, name, tray=True, host="trayer", build_dir=""):
        self.program_path = program
        self.name = name if host == "trayer" else f"{name}@{host}"
        self.work = tempfile.mkdtemp(prefix=f"sorvanel-e2e-{name}-")
        self.artifacts = artifacts
        # Only this host's pictures: the same case under another host keeps its own.
        for old in glob.glob(os.path.join(artifacts, f"{glob.escape(self.name)}-*")):
            os.remove(old)
        self.config = os.path.join(self.work, "config")
        self.demo = os.path.join(self.work, "Desktop")
        os.makedirs(self.config)
        os.makedirs(self.demo)
        for name_ in SAMPLE_FILES:
            with open(os.path.join(self.demo, name_), "w") as f:
                f.write(name_)
        if host in sway.MODES:
            self.desktop = sway.SwayDesktop(self.work, artifacts, host=host, build_dir=build_dir)
        else:
            self.desktop = Desktop(self.work, artifacts, tray=tray, host=host)
        self.shots = 0

    def welcome_done(self):
        """A config that has seen its first launch, so the panel does not open by itself."""
        folder = os.path.join(self.config, "Sorvanel")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "Sorvanel.conf"), "w") as f:
            f.write("[General]\nwelcomed=true\n")

    def start(self, *args, env=None):
        # A host that speaks D-Bus shows each launch's item anew, once the last one has gone.
        self.desktop.forget_icon()
        if self.desktop.speaks_dbus and not any(p.running() for p in self.desktop.programs):
            wait_for("the last item to leave the bar",
                     lambda: not self.desktop.drawn_in_bar(self.desktop.tray_window()), 10)
        program = self.desktop.launch(
            [self.program_path, "--demo-desktop", self.demo, *args],
            {"XDG_CONFIG_HOME": self.config, "QT_LOGGING_RULES": os.environ.get("E2E_LOG_RULES", "sorvanel.shell.debug=true"),
             **(env or {})})
        program.wait_log(r"sorvanel\.shell: launched", 20)
        return program

    def shot(self, what):
        self.shots += 1
        return self.desktop.screenshot(f"{self.name}-{self.shots:02d}-{what}")

    def icon(self):
        return wait_for("the eye in the tray", self.desktop.tray_icon, 10)

    def panel(self):
        """The popover: a mapped window of ours as wide as the panel, not in the tray."""
        for window in self.desktop.program_windows():
            if window.w == PANEL_WIDTH and window.name == "Sorvanel":
                return window
        return None

    def window_named(self, name):
        for window in self.desktop.program_windows():
            if window.name == name:
                return window
        return None

    def window_at(self, name, x, y):
        window = self.window_named(name)
        return window if window and (window.x, window.y) == (x, y) else None

    def close(self):
        self.desktop.close()
        shutil.rmtree(self.work, ignore_errors=True)



def check_hangs_from_the_bar(case, panel, what):
    """A panel opened without a click on the icon: by the far end of the top bar that holds the
    tray, whether or not the host says where the icon is, never in the middle of the screen."""
    bar = case.desktop.tray_window()
    check(bar.y + bar.h <= panel.y <= bar.y + bar.h + 12, f"{what} {panel} does not hang from the bar {bar}")
    check(panel.x + panel.w >= bar.x + bar.w - 60, f"{what} {panel} is not by the bar's far end {bar}")


KEEP_AWAKE_LOCK = "Sorvanel is keeping this Mac awake"


def inhibitors(case):
    """What logind lists; the program also holds a delay lock of its own for sleep."""
    return case.desktop.run("systemd-inhibit", "--list", "--no-pager").stdout


def archive_files(case):
    home = os.environ["HOME"]
    found = glob.glob(os.path.join(home, "Documents", "Desktop", "**", "*"), recursive=True)
    return sorted(os.path.basename(p) for p in found if os.path.isfile(p))


def desktop_files(case):
    return sorted(os.listdir(case.demo))


def open_menu(case, program):
    """A right click on the icon; the entries of the menu that opens. A host that speaks D-Bus
    draws the menu itself from what the program exports, refilled as the host opens it."""
    start = program.mark()
    icon = case.icon()
    case.desktop.click(*icon.centre, button=3)
    # Not the start-up line "menu exported to the tray host", which can come after the mark.
    line = program.wait_log(r"sorvanel\.shell: (?:exported )?menu (?!exported to the tray host)(.*)", 10, start)
    wait_for("the menu window", lambda: menu_window(case), 10)
    return line.group(1).split("|")


def menu_window(case):
    bar = case.desktop.tray_window()
    for window in case.desktop.windows():
        # The host's menu, or the program's own where the open panel took the click.
        ours = (window.cls == "Sorvanel" and window.name != "Sorvanel Settings") or (
            case.desktop.speaks_dbus and window.cls in ("Xfce4-panel", "Wrapper-2.0", "lxqt-panel"))
        if (ours and window.w > 120 and window.h > 200 and window.w != PANEL_WIDTH
                and not (bar and window.id == bar.id)):
            return window
    return None


# --- Cases ------------------------------------------------------------------------------------



def pixels(shot, x, y, w, h):
    """The pixels of a rectangle of a screenshot, as {(x, y): (r, g, b)} relative to it."""
    return image_pixels(["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "txt:-"])


def start_mock(template, name):
    """A mock service of scripts/mocks on the session bus, once it holds its name."""
    import dbus
    mocks = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "mocks")
    process = subprocess.Popen(["/usr/bin/python3", "-m", "dbusmock", "--session", "--template",
                                os.path.join(mocks, template)], stdout=subprocess.DEVNULL)
    try:
        wait_for(name, lambda: dbus.SessionBus().name_has_owner(name), 10)
    except Failure:
        process.terminate()
        raise
    return process


def icon_contrast(case, icon):
    """The contrast ratio between the tray behind the icon (its corner) and the eye's stroke
    that stands out most from it, read from the screen."""
    pixels = case.desktop.pixels(icon.x, icon.y, icon.w, icon.h)
    ratios = [contrast(pixels[(0, 0)], p) for p in pixels.values()]
    return max(ratios)


def case_tray(case):
    """The eye appears in the tray, clearly seen on the tray's colour; a click opens the panel
    under it, clear of the host's bar; a second click closes it."""
    case.welcome_done()
    program = case.start()
    icon = case.icon()
    program.wait_log(r"sorvanel\.shell: icon closed", 5)
    # trayer and lxqt-panel draw light bars here, xfce4-panel a dark one.
    side = "dark" if case.desktop.host == "xfce" else "light"
    program.wait_log(rf"tray behind the icon.* {side}", 10)
    # A host that speaks D-Bus redraws the item a moment after its pixmaps change.
    deadline = time.monotonic() + (3 if case.desktop.speaks_dbus else 0)
    while True:
        icon = case.icon()
        ratio = icon_contrast(case, icon) if icon else 0
        if ratio >= 3 or time.monotonic() > deadline:
            break
        time.sleep(0.2)
    check(ratio >= 3, f"the eye's contrast on a {side} tray is {ratio:.2f}:1")
    case.shot("tray")
    bar = case.desktop.tray_window()
    mark = program.mark()
    case.desktop.click(*icon.centre)
    program.wait_log(r"panel shown at", 10, mark)
    panel = wait_for("the panel", case.panel, 10)
    check(panel.y >= icon.y + icon.h, f"the panel {panel} is not under the icon {icon}")
    check(panel.y >= bar.y + bar.h, f"the panel {panel} covers the host's bar {bar}")
    check(panel.x <= icon.centre[0] <= panel.x + panel.w or panel.x + panel.w == 1280,
          f"the panel {panel} does not hang from the icon {icon}")
    time.sleep(0.3)  # the fade-in
    case.shot("panel")
    # A window of its own, which the taskbar and the pager leave out.
    state = case.desktop.run("xprop", "-id", panel.id, "_NET_WM_STATE").stdout
    check("_NET_WM_STATE_SKIP_TASKBAR" in state and "_NET_WM_STATE_SKIP_PAGER" in state,
          f"the panel asks for a taskbar entry: {state.strip()}")
    mark = program.mark()
    case.desktop.click(*icon.centre)
    program.wait_log(r"panel closed", 10, mark)
    wait_for("the panel to go", lambda: not case.panel(), 10)
    # The click that closed it did not open it again.
    time.sleep(0.5)
    check(not case.panel(), "the click that closed the panel opened it again")
    check(program.find(r"panel shown", mark) is None, "the panel reopened")
    mark = program.mark()
    case.desktop.click(*icon.centre)
    program.wait_log(r"panel shown at", 10, mark)
    panel = wait_for("the panel again", case.panel, 10)
    # A click on the bare desktop, away from the panel and the bar, closes it too.
    mark = program.mark()
    case.desktop.click(100 if panel.x > 400 else 1000, 400)
    program.wait_log(r"panel closed", 10, mark)
    wait_for("the panel to go after a click elsewhere", lambda: not case.panel(), 10)


def case_menu_after_panel(case):
    """A right click right after the panel was closed with Escape still opens the menu."""
    case.welcome_done()
    program = case.start()
    icon = case.icon()
    mark = program.mark()
    case.desktop.click(*icon.centre)
    program.wait_log(r"panel shown at", 10, mark)
    wait_for("the panel", case.panel, 10)
    time.sleep(0.3)
    mark = program.mark()
    case.desktop.keys("Escape")
    program.wait_log(r"panel closed", 10, mark)
    wait_for("the panel to go", lambda: not case.panel(), 10)
    entries = open_menu(case, program)
    check(entries[0] == "Keep Awake is off", f"menu entries {entries}")
    case.shot("menu")
    case.desktop.keys("Escape")
    wait_for("the menu to close", lambda: not menu_window(case), 10)
    # And the panel opens again afterwards.
    mark = program.mark()
    case.desktop.click(*icon.centre)
    program.wait_log(r"panel shown at", 10, mark)
    wait_for("the panel again", case.panel, 10)


def case_menu_tidy(case):
    """The menu lists its entries; Tidy Desktop Now moves the files and a toast shows; Undo
    Last Tidy puts them back."""
    case.welcome_done()
    program = case.start()
    entries = open_menu(case, program)
    expected = ["Keep Awake is off", "Keep Awake", "Keep Awake For", "-", "Tidy Desktop Now", "Undo Last Tidy",
                "Open Archive Folder", "-", "Open Panel", "Settings\u2026", "Open at Login", "About Sorvanel", "-",
                "Quit Sorvanel"]
    check(entries == expected, f"menu entries {entries}")
    time.sleep(0.2)
    case.shot("menu")
    # Nothing is selected when the menu opens: the first Down selects "Keep Awake", the
    # information line being disabled.
    case.desktop.keys("Down", "Down", "Down", "Return")
    wait_for("the desktop to be cleared", lambda: not desktop_files(case), 15)
    wait_for("the files in the archive", lambda: archive_files(case) == sorted(SAMPLE_FILES), 15)
    toast = wait_for("the toast", lambda: [w for w in case.desktop.program_windows()
                                            if w.name == "Sorvanel notice" and w.w != PANEL_WIDTH and w.y < 200
                                            and w.w > 150], 10)
    time.sleep(0.4)
    case.shot("toast")
    entries = open_menu(case, program)
    check(entries[5] == "Undo Last Tidy", f"menu entries {entries}")
    case.desktop.keys("Down", "Down", "Down", "Down", "Return")
    wait_for("the files back on the desktop", lambda: desktop_files(case) == sorted(SAMPLE_FILES), 15)
    check(not archive_files(case), f"left in the archive: {archive_files(case)}")


def case_awake_quit(case):
    """Alt+click toggles Keep Awake: logind lists the lock and the tooltip changes;
    quitting from the menu removes the lock."""
    case.welcome_done()
    program = case.start()
    icon = case.icon()
    check(KEEP_AWAKE_LOCK not in inhibitors(case), "a lock before Keep Awake was asked for")
    mark = program.mark()
    case.desktop.click(*icon.centre, modifiers=("alt",))
    program.wait_log(r"tooltip Sorvanel: keeping your Mac awake", 10, mark)
    program.wait_log(r"icon open", 5, mark)
    wait_for("the lock in logind", lambda: KEEP_AWAKE_LOCK in inhibitors(case), 10)
    check(program.find(r"panel shown", mark) is None, "Alt+click opened the panel")
    case.desktop.run("xdotool", "mousemove", str(icon.centre[0]), str(icon.centre[1] + 1))
    time.sleep(1.2)
    case.shot("awake-tooltip")
    # Quit Sorvanel is the ninth entry that can be chosen while no tidy is recorded.
    open_menu(case, program)
    case.desktop.keys(*(["Down"] * 9), "Return")
    try:
        program.process.wait(10)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not quit from its menu")
    check(program.process.returncode == 0, f"exit status {program.process.returncode}")
    check(program.find(r"quit: Keep Awake ended"), "the quit path did not run")
    wait_for("the lock to go", lambda: KEEP_AWAKE_LOCK not in inhibitors(case), 10)


def case_awake_signals(case):
    """The middle button, like Alt+click, toggles Keep Awake. SIGTERM (the session ending) and
    SIGHUP (the terminal closing) quit through the normal path: Keep Awake ends and logind no
    longer lists its lock."""
    case.welcome_done()
    for sent, click in ((signal.SIGTERM, dict(button=2)), (signal.SIGHUP, dict(modifiers=("alt",)))):
        program = case.start()
        icon = case.icon()
        mark = program.mark()
        case.desktop.click(*icon.centre, **click)
        program.wait_log(r"tooltip Sorvanel: keeping your Mac awake", 10, mark)
        wait_for("the lock in logind", lambda: KEEP_AWAKE_LOCK in inhibitors(case), 10)
        program.process.send_signal(sent)
        try:
            program.process.wait(10)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not quit on {sent.name}")
        check(program.process.returncode == 0, f"exit status {program.process.returncode} on {sent.name}")
        check(program.find(r"quit: Keep Awake ended", mark), f"the quit path did not run on {sent.name}")
        wait_for(f"the lock to go after {sent.name}", lambda: KEEP_AWAKE_LOCK not in inhibitors(case), 10)


def status_notifier_item():
    """The bus name of the one item registered with the watcher, once there is one."""
    import dbus
    watcher = dbus.SessionBus().get_object("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher")
    items = watcher.Get("org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems",
                        dbus_interface="org.freedesktop.DBus.Properties")
    return str(items[0]) if len(items) == 1 else None


def case_sni_menu(case):
    """Under a tray host that speaks StatusNotifierItem (its watcher served by a mock), the icon
    is an item on the bus whose menu the host can show: the entries as the menu lists them,
    rebuilt when the host is about to show them; choosing "Keep Awake" there holds the lock; the
    item's secondary activation (the host's middle click) does the other action, here Keep Awake
    off; the panel opened from the item stays clear of the top bar (trayer here, as a bar with a
    strut; the program does not use it as its tray)."""
    import dbus
    watcher = start_mock("sni_watcher.py", "org.kde.StatusNotifierWatcher")
    try:
        bus = dbus.SessionBus()
        case.welcome_done()
        program = case.start()
        program.wait_log(r"launched normal tray true", 10)
        program.wait_log(r"menu exported to the tray host", 10)
        name = wait_for("the item on the bus", status_notifier_item, 10)
        item = bus.get_object(name, "/StatusNotifierItem")
        menu_path = item.Get("org.kde.StatusNotifierItem", "Menu", dbus_interface="org.freedesktop.DBus.Properties")
        check(str(menu_path) != "/NO_DBUSMENU", "the item exports no menu")
        menu = dbus.Interface(bus.get_object(name, menu_path), "com.canonical.dbusmenu")

        def entries():
            menu.AboutToShow(0)
            _, layout = menu.GetLayout(0, 1, dbus.Array([], signature="s"))
            found = []
            for child in layout[2]:
                ident, properties = int(child[0]), child[1]
                if properties.get("type") == "separator":
                    found.append(("-", ident, properties))
                else:
                    found.append((str(properties.get("label", "")).replace("_", ""), ident, properties))
            return found

        labels = [label for label, _, _ in entries()]
        check(labels[:2] == ["Keep Awake is off", "Keep Awake"] and "Tidy Desktop Now" in labels
              and labels[-1] == "Quit Sorvanel", f"exported entries {labels}")
        keep = next(ident for label, ident, _ in entries() if label == "Keep Awake")
        mark = program.mark()
        menu.Event(keep, "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0))
        wait_for("the lock in logind", lambda: KEEP_AWAKE_LOCK in inhibitors(case), 10)
        program.wait_log(r"icon open", 5, mark)
        labels = [label for label, _, _ in entries()]
        check(labels[:2] == ["Keeping awake", "Let Mac Sleep"], f"entries once awake {labels}")
        item.SecondaryActivate(0, 0, dbus_interface="org.kde.StatusNotifierItem")
        wait_for("the lock to go", lambda: KEEP_AWAKE_LOCK not in inhibitors(case), 10)
        # An entry whose change comes back at once ("Open at Login"): the menu is rebuilt
        # after the entry's trigger, not under it; the entry then shows its check.
        login = next(ident for label, ident, _ in entries() if label == "Open at Login")
        menu.Event(login, "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0))
        wait_for("Open at Login checked", lambda: next(
            properties for label, _, properties in entries() if label == "Open at Login").get("toggle-state") == 1, 10)
        check(program.running(), "the program ended after an entry of the exported menu")
        # The host gives no icon rectangle: the panel opens by the pointer (here on the top
        # bar that trayer stands in for, 24 high with its strut) and stays clear of the bar.
        case.desktop.run("xdotool", "mousemove", "1200", "12")
        mark = program.mark()
        item.Activate(1200, 12, dbus_interface="org.kde.StatusNotifierItem")
        program.wait_log(r"panel shown at", 10, mark)
        panel = wait_for("the panel", case.panel, 10)
        check(panel.y >= 24, f"the panel {panel} covers the top bar")
        check(panel.x <= 1200 <= panel.x + panel.w, f"the panel {panel} is not by the pointer")
        case.shot("sni-panel")
    finally:
        watcher.terminate()
        watcher.wait(10)


def case_second_launch(case):
    """A second launch leaves one program running and opens its panel."""
    case.welcome_done()
    first = case.start()
    case.icon()
    mark = first.mark()
    second = subprocess.run([case.program_path, "--demo-desktop", case.demo], env=dict(
        case.desktop.env, XDG_CONFIG_HOME=case.config), capture_output=True, text=True, timeout=20)
    check(second.returncode == 0, f"the second launch ended with {second.returncode}: {second.stderr}")
    check(first.running(), "the first copy is gone")
    first.wait_log(r"panel shown at", 10, mark)
    panel = wait_for("the panel", case.panel, 10)
    check_hangs_from_the_bar(case, panel, "the panel a second launch opened")
    case.shot("second-launch")
    # Asked again: the open panel stays open.
    mark = first.mark()
    subprocess.run([case.program_path], env=dict(case.desktop.env, XDG_CONFIG_HOME=case.config),
                   capture_output=True, timeout=20)
    time.sleep(0.3)
    check(case.panel(), "a second request closed the panel")
    check(first.find(r"panel closed", mark) is None, "a second request closed the panel")
    # A right click on the icon with the panel opened that way shows the menu.
    entries = open_menu(case, first)
    check(entries[0] == "Keep Awake is off", f"menu entries {entries}")
    case.desktop.keys("Escape")
    wait_for("the menu to close", lambda: not menu_window(case), 10)
    # A copy killed outright leaves its lock behind in the runtime folder; it must not
    # keep the next launch from starting.
    first.process.kill()
    first.process.wait()
    third = case.start()
    case.icon()
    check(third.running(), "a launch after a killed copy did not start")


def case_odd_state_files(case):
    """A pipe, or a link to /dev/zero, in place of the settings file and of the last tidy's
    record: the program starts all the same (what it found set aside), and SIGTERM ends it."""
    for kind in ("fifo", "zero"):
        state = os.path.join(case.work, f"state-{kind}")
        config = os.path.join(case.work, f"config-{kind}")
        odd = [os.path.join(config, "Sorvanel", "Sorvanel.conf"), os.path.join(state, "Sorvanel", "last-tidy.json")]
        for path in odd:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            if kind == "fifo":
                os.mkfifo(path, 0o600)
            else:
                os.symlink("/dev/zero", path)
        program = case.desktop.launch(
            [case.program_path, "--demo-desktop", case.demo],
            {"XDG_CONFIG_HOME": config, "XDG_STATE_HOME": state, "QT_LOGGING_RULES": "sorvanel.shell.debug=true"})
        program.wait_log(r"sorvanel\.shell: launched", 20)
        for path in odd:
            check(program.find(re.escape(path) + r".*set aside as"), f"{path} ({kind}) was not set aside")
        program.process.send_signal(signal.SIGTERM)
        try:
            program.process.wait(10)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end on SIGTERM with a {kind} as its files")
        check(program.process.returncode == 0, f"exit status {program.process.returncode} with a {kind}")


def case_previews(case):
    """--preview --only panel, --only settings, both; --dump-eyes writes the four images."""
    runs = [("panel", ["--only", "panel"], True, False), ("settings", ["--only", "settings"], False, True),
            ("both", [], True, True)]
    for label, options, panel, settings in runs:
        program = case.start("--preview", *options)
        # A window may be listed a moment before it has its place: wait for the place.
        if panel:
            wait_for("the panel preview at 80,80", lambda: case.window_at("Sorvanel Panel Preview", 80, 80), 10)
        if settings:
            wait_for("the settings at 520,80", lambda: case.window_at("Sorvanel Settings", 520, 80), 10)
        time.sleep(0.5)
        if not panel:
            check(not case.window_named("Sorvanel Panel Preview"), "a panel preview that was not asked for")
        if not settings:
            check(not case.window_named("Sorvanel Settings"), "a settings preview that was not asked for")
        case.shot(f"preview-{label}")
        check(program.stop() == 0, "the preview did not end cleanly")
    eyes = os.path.join(case.work, "eyes")
    os.makedirs(eyes)
    program = case.start("--preview", "--dump-eyes", eyes, "--only", "panel")
    names = ["menubar-eye-closed-light.png", "menubar-eye-open-light.png", "menubar-eye-closed-dark.png",
             "menubar-eye-open-dark.png"]
    wait_for("the four eye images", lambda: sorted(os.listdir(eyes)) == sorted(names), 10)
    check(program.running(), "the program stopped after writing the images")
    for name in names:
        shutil.copy(os.path.join(eyes, name), os.path.join(case.artifacts, f"{case.name}-{name}"))


def thumb_run(shot, window, scheme_dark):
    """The longest run of rows where the overlay scroll bar's thumb shows: the middle of the
    window's right margin standing out from the backdrop a few pixels to its left."""
    strip = pixels(shot, window.x + window.w - 14, window.y, 14, window.h)
    longest = run = 0
    for y in range(window.h):
        bar = sum(strip[(8, y)])
        beside = sum(strip[(0, y)])
        stands_out = bar > beside + 30 if scheme_dark else bar < beside - 30
        run = run + 1 if stands_out else 0
        longest = max(longest, run)
    return longest


def write_config(case, appearance):
    folder = os.path.join(case.config, "Sorvanel")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Sorvanel.conf"), "w") as f:
        f.write(f"[General]\nwelcomed=true\nappearance={appearance}\n")


def case_panel_edges(case):
    """The live panel on a desktop without a compositor, light and dark: its backdrop is
    whole behind the eye and the name (no flat patch with a hard rim, which the shadow of
    the hidden banner once left there), and a hairline marks its edge."""
    for scheme, appearance in (("light", 1), ("dark", 2)):
        if scheme != "light":
            case.desktop.close()
            case.desktop = Desktop(case.work, case.artifacts)
        write_config(case, appearance)
        program = case.start()
        mark = program.mark()
        case.desktop.click(*case.icon().centre)
        program.wait_log(r"panel shown at", 10, mark)
        panel = wait_for("the panel", case.panel, 10)
        time.sleep(0.8)
        shot = case.shot(f"panel-{scheme}")
        px = pixels(shot, panel.x, panel.y, panel.w, 60)
        # Above the header nothing but the backdrop, which changes smoothly: no column
        # where every row steps the same way at once.
        for x in range(1, panel.w - 3):
            steps = [sum(px[(x + 1, y)]) - sum(px[(x, y)]) for y in range(2, 12)]
            check(not (all(d >= 9 for d in steps) or all(d <= -9 for d in steps)),
                  f"a hard edge in the {scheme} panel's backdrop at x = {x}: {steps}")
        # No compositor runs here: the outermost pixels are the edge line, apart from the
        # backdrop just inside.
        side = pixels(shot, panel.x, panel.y + 100, 4, panel.h - 200)
        apart = sum(1 for y in range(panel.h - 200)
                    if abs(sum(side[(0, y)]) - sum(side[(3, y)])) >= 30)
        check(apart >= 0.9 * (panel.h - 200), f"the {scheme} panel has no edge ({apart} rows of {panel.h - 200})")
        check(program.stop() == 0, "the program did not end cleanly")


def case_panel_short_screen(case):
    """On a 1366x768 screen the panel with the keep list of a full desktop open lies wholly on
    the screen, footer and all, light and dark; the list scrolls inside it."""
    for i in range(40):
        with open(os.path.join(case.demo, f"file {i:02d}.txt"), "w") as f:
            f.write("x")
    for scheme, appearance in (("light", 1), ("dark", 2)):
        case.desktop.close()
        case.desktop = Desktop(case.work, case.artifacts, size="1366x768")
        write_config(case, appearance)
        program = case.start()
        mark = program.mark()
        case.desktop.click(*case.icon().centre)
        program.wait_log(r"panel shown at", 10, mark)
        closed = wait_for("the panel", case.panel, 10)
        time.sleep(0.5)
        # "Keep on desktop" is the row 148 above the closed panel's bottom edge.
        case.desktop.click(closed.x + closed.w - 60, closed.y + closed.h - 148)
        time.sleep(1.0)
        panel = wait_for("the panel", case.panel, 10)
        x, y, w, h = panel.x, panel.y, panel.w, panel.h
        case.shot(f"panel-1366x768-{scheme}")
        check(h > 640, f"the panel is {h} high: is the keep list open?")
        check(y >= 0 and y + h <= 768 and x >= 0 and x + w <= 1366,
              f"the panel {x},{y} {w}x{h} runs off the 1366x768 screen ({scheme})")
        check(program.stop() == 0, "the program did not end cleanly")


def case_about_box(case):
    """The about box from the menu is drawn in the program's scheme, light and dark: a card
    of the scheme behind the icon and the text."""
    for scheme, appearance in (("light", 1), ("dark", 2)):
        case.desktop.close()
        case.desktop = Desktop(case.work, case.artifacts)
        write_config(case, appearance)
        program = case.start()
        open_menu(case, program)
        mark = program.mark()
        # From nothing selected, Up reaches "Quit Sorvanel" and then "About Sorvanel".
        case.desktop.keys("Up", "Up", "Return")
        program.wait_log(r"about shown", 10, mark)
        about = wait_for("the about box", lambda: case.window_named("About Sorvanel"), 10)
        time.sleep(0.5)
        shot = case.shot(f"about-{scheme}")
        corner = pixels(shot, about.x + 4, about.y + about.h - 8, 1, 1)[(0, 0)]
        check((sum(corner) > 600) if scheme == "light" else (sum(corner) < 150),
              f"the {scheme} about box is drawn {corner}, not in its scheme")
        check(program.stop() == 0, "the program did not end cleanly")


def case_settings_screens(case):
    """The settings window on a short screen (1440x900) lies wholly on it and scrolls under a
    scroll bar of the program's look, in both schemes; on 1920x1080 it is as tall as its
    content where that fits."""
    for size, height in (("1440x900", 900), ("1920x1080", 1080)):
        for scheme in ("light", "dark"):
            case.desktop.close()
            case.desktop = Desktop(case.work, case.artifacts, tray=False, size=size)
            write_config(case, 1 if scheme == "light" else 2)
            program = case.start("--preview", "--only", "settings")
            line = program.wait_log(r"settings preview at (\d+),(\d+) (\d+)x(\d+) of (\d+)", 10)
            x, y, w, h, content = (int(n) for n in line.groups())
            window = wait_for("the settings window", lambda: case.window_at("Sorvanel Settings", x, y), 10)
            time.sleep(0.6)
            shot = case.shot(f"settings-{size}-{scheme}")
            check(window.w == 480, f"the settings window is {window.w} wide, not 480 ({size}, {scheme})")
            check(window.y >= 0 and window.y + window.h <= height,
                  f"the settings window {window} runs off the {size} screen ({scheme})")
            check(window.h == h, f"the window on screen {window} is not the one logged ({w}x{h})")
            if content > h:
                check(thumb_run(shot, window, scheme == "dark") >= 40,
                      f"no scroll bar of the program's look on the {size} screen ({scheme})")
            else:
                check(thumb_run(shot, window, scheme == "dark") == 0,
                      f"a scroll bar on the {size} screen where the content fits ({scheme})")
            if size == "1440x900":
                check(content > h, f"the content ({content}) fits a 900 high screen?")
                # A turn of the wheel scrolls the view.
                before = pixels(shot, window.x + 40, window.y + 100, 200, 60)
                case.desktop.run("xdotool", "mousemove", str(window.x + 240), str(window.y + 300),
                                 "click", "5", "click", "5", "click", "5")
                time.sleep(0.4)
                after = pixels(case.shot(f"settings-{size}-{scheme}-scrolled"), window.x + 40, window.y + 100, 200, 60)
                check(before != after, f"the settings did not scroll on the {size} screen ({scheme})")
            else:
                check(h == content or window.y + h >= height - 60,
                      f"the settings window ({h} high) is lower than its content ({content}) and the screen allow")
            check(program.stop() == 0, "the preview did not end cleanly")


def case_screens_with_bar(case):
    """On 1366x768, 1280x800 and a 2880x1800 screen at twice the scale, with the host's bar along
    the top and no window manager to keep windows off it, and on 1280x800 under one, light and
    dark: the panel with its keep list open, and then the settings window opened from its
    footer, lie wholly on the screen and clear of the bar, frame and all; the settings window
    scrolls only where its content does not fit, and then fills the room there is (nearly, under a
    window manager)."""
    for i in range(40):
        with open(os.path.join(case.demo, f"file {i:02d}.txt"), "w") as f:
            f.write("x")
    host = case.desktop.host
    for size, scale, managed in (("1366x768", 1, False), ("1280x800", 1, False), ("2880x1800", 2, False),
                                 ("1280x800", 1, True)):
        width, height = (int(n) for n in size.split("x"))
        for scheme, appearance in (("light", 1), ("dark", 2)):
            case.desktop.close()
            case.desktop = Desktop(case.work, case.artifacts, size=size, host=host, window_manager=managed)
            write_config(case, appearance)
            where = f"{size} at {scale}x{', with a window manager' if managed else ''}, {scheme}"
            program = case.start(env={"QT_SCALE_FACTOR": str(scale)})
            bar = wait_for("the bar", case.desktop.tray_window, 10)
            clear = bar.y + bar.h

            def panel():
                return next((w for w in case.desktop.program_windows()
                             if w.name == "Sorvanel" and w.w == PANEL_WIDTH * scale), None)

            def on_screen(window, what):
                left, right, top, bottom = case.desktop.frame_extents(window) if managed else (0, 0, 0, 0)
                check(window.x - left >= 0 and window.x + window.w + right <= width
                      and window.y + window.h + bottom <= height,
                      f"{what} {window} runs off the screen ({where})")
                check(window.y - top >= clear, f"{what} {window} lies over the bar {bar} ({where})")
                return top + bottom

            mark = program.mark()
            case.desktop.click(*case.icon().centre)
            program.wait_log(r"panel shown at", 10, mark)
            closed = wait_for("the panel", panel, 10)
            time.sleep(0.5)
            # "Keep on desktop" is the row 148 above the closed panel's bottom edge.
            case.desktop.click(closed.x + closed.w - 60 * scale, closed.y + closed.h - 148 * scale)
            time.sleep(1.0)
            opened = wait_for("the panel", panel, 10)
            managed_name = "-managed" if managed else ""
            case.shot(f"panel-{size}{managed_name}-{scheme}")
            check(opened.h > closed.h, f"the keep list did not open ({where}): {closed} then {opened}")
            on_screen(opened, "the panel")

            # The footer's gear, at its left end.
            mark = program.mark()
            case.desktop.click(opened.x + 28 * scale, opened.y + opened.h - 26 * scale)
            line = program.wait_log(r"settings shown at (-?\d+),(-?\d+) (\d+)x(\d+) of (\d+)(, scrolls)?", 10, mark)
            w, h, content = (int(n) for n in line.groups()[2:5])
            window = wait_for("the settings window", lambda: case.window_named("Sorvanel Settings"), 10)
            time.sleep(0.8)
            shot = case.shot(f"settings-{size}{managed_name}-{scheme}")
            # Sized again once the window manager's frame is known.
            window = case.window_named("Sorvanel Settings")
            h = window.h // scale
            frame = on_screen(window, "the settings window") // scale
            room = (height - clear) // scale - frame
            print(f"{where}: bar {bar}, panel {opened}, settings {window}, content {content} for {room} of room")
            if content <= room:
                check(h == content, f"the settings window is {h} high for content of {content} ({where})")
                if scale == 1:
                    check(thumb_run(shot, window, scheme == "dark") == 0,
                          f"a scroll bar where the content fits ({where})")
            elif managed:
                # Sized while the frame was still a guess (room for a title bar): a little short.
                check(room - 60 <= h <= room, f"the settings window is {h} high for {room} of room ({where})")
            else:
                check(h == room and line.group(6), f"the settings window is {h} high for {room} of room ({where})")
            check(program.stop() == 0, f"the program did not end cleanly ({where})")


def case_first_run(case):
    """The first launch with an empty config opens the panel by itself; the second does not."""
    program = case.start()
    program.wait_log(r"panel shown at", 10)
    panel = wait_for("the panel", case.panel, 10)
    check_hangs_from_the_bar(case, panel, "the first-run panel")
    case.shot("first-run")
    check(program.stop() == 0, "the first launch did not end cleanly")
    program = case.start()
    case.icon()
    time.sleep(1.5)
    check(program.find(r"panel shown") is None, "the panel opened by itself at the second launch")
    check(not case.panel(), "a panel is showing at the second launch")


def case_no_tray(case):
    """Without a tray host: one line on standard error and the panel as an ordinary window."""
    case.welcome_done()
    program = case.start()
    program.wait_log(r"^Sorvanel: no system tray", 5)
    window = wait_for("the panel window", lambda: case.window_named("Sorvanel"), 10)
    check(window.w == PANEL_WIDTH, f"the panel window {window}")
    case.shot("no-tray")


def case_system_colours(case):
    """With Appearance "System" the panel follows the desktop's preference as it changes, both
    ways: light, then dark, then "no preference" (a light desktop) light again. The desktop
    portal's settings are served by a mock; the panel shows as a window (no tray here)."""
    import dbus
    portal = start_mock("portal_settings.py", "org.freedesktop.portal.Desktop")
    try:
        bus = dbus.SessionBus()
        settings = bus.get_object("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop")

        def prefer(scheme):
            value = dbus.UInt32(scheme, variant_level=1)
            settings.SetSetting("org.freedesktop.appearance", "color-scheme", value,
                                dbus_interface="org.freedesktop.DBus.Mock.Settings")
            settings.EmitSignal("org.freedesktop.portal.Settings", "SettingChanged", "ssv",
                                ["org.freedesktop.appearance", "color-scheme", value],
                                dbus_interface="org.freedesktop.DBus.Mock")

        case.welcome_done()
        program = case.start()
        window = wait_for("the panel window", lambda: case.window_named("Sorvanel"), 10)
        where = (window.x + window.w // 2, window.y + window.h - 12)

        def dark():
            shot = case.desktop.screenshot(f"{case.name}-colours")  # the last one is kept
            return sum(pixels(shot, *where, 1, 1)[(0, 0)]) < 3 * 128

        wait_for("the panel drawn light (no preference, a light desktop)", lambda: not dark(), 10)
        prefer(1)
        wait_for("the panel to turn dark", dark, 10)
        prefer(0)
        wait_for("the panel to turn light again", lambda: not dark(), 10)
    finally:
        portal.terminate()
        portal.wait(10)


def case_install_login(case):
    """cmake --install puts the program, sorvanelctl, the manual pages, the bash completion, the
    .desktop file, the icons, the metainfo and the D-Bus interface in place; "Open at
    Login" chosen in the installed program writes an autostart entry that starts it."""
    prefix = os.path.join(case.work, "prefix")
    installed = subprocess.run(["cmake", "--install", case.build_dir, "--prefix", prefix],
                               capture_output=True, text=True, timeout=60)
    check(installed.returncode == 0, f"cmake --install failed: {installed.stderr}")
    program = os.path.join(prefix, "bin", "sorvanel")
    for path in [program, os.path.join(prefix, "bin", "sorvanelctl"),
                 os.path.join(prefix, "share", "man", "man1", "sorvanel.1"),
                 os.path.join(prefix, "share", "man", "man1", "sorvanelctl.1"),
                 os.path.join(prefix, "share", "bash-completion", "completions", "sorvanelctl"),
                 os.path.join(prefix, "share", "applications", "org.sorvanel.Sorvanel.desktop"),
                 os.path.join(prefix, "share", "metainfo", "org.sorvanel.Sorvanel.metainfo.xml"),
                 os.path.join(prefix, "share", "dbus-1", "interfaces", "org.sorvanel.Sorvanel.xml")] + [
            os.path.join(prefix, "share", "icons", "hicolor", f"{n}x{n}", "apps", "sorvanel.png")
            for n in (16, 22, 24, 32, 48, 64, 128, 256)]:
        check(os.path.isfile(path), f"not installed: {path}")
    with open(os.path.join(prefix, "share", "applications", "org.sorvanel.Sorvanel.desktop")) as f:
        entry = f.read()
    check("Exec=sorvanel" in entry and "Icon=sorvanel" in entry, f"desktop file: {entry}")
    case.program_path = program
    case.welcome_done()
    running = case.start()
    open_menu(case, running)
    # "Open at Login" is the seventh entry that can be chosen while no tidy is recorded.
    case.desktop.keys(*(["Down"] * 7), "Return")
    autostart = os.path.join(case.config, "autostart", "sorvanel.desktop")
    wait_for("the autostart entry", lambda: os.path.isfile(autostart), 10)
    with open(autostart) as f:
        entry = f.read()
    check(f"Exec={program}\n" in entry, f"the autostart entry does not start the installed program: {entry}")
    entries = open_menu(case, running)
    case.shot("login-checked")
    case.desktop.keys("Escape")


def home_tree(home):
    """Every visible path below the home folder with what it is, links never followed."""
    found = {}
    for folder, dirs, files in os.walk(home):
        dirs[:] = [d for d in dirs if not (folder == home and d.startswith("."))]
        for name in dirs + files:
            path = os.path.join(folder, name)
            if folder == home and name.startswith("."):
                continue
            found[os.path.relpath(path, home)] = "link" if os.path.islink(path) else (
                "folder" if os.path.isdir(path) else "file")
    return found


def case_desktop_link_home(case):
    """With ~/Desktop a link to the home folder (and no folder settings), there is no desktop to
    tidy: neither the first start, which catches up on the missed automatic tidy, nor "Tidy
    Desktop Now" touches anything in the home folder."""
    home = os.environ["HOME"]
    for relative in ["bin/tool", "Code/project/main.c", "notes.txt", "Documents/letter.txt"]:
        os.makedirs(os.path.dirname(os.path.join(home, relative)), exist_ok=True)
        with open(os.path.join(home, relative), "w") as f:
            f.write(relative)
    os.symlink(home, os.path.join(home, "Desktop"))
    before = home_tree(home)
    # Default settings: the automatic tidy is on and has never run, so the start catches up.
    case.welcome_done()
    program = case.desktop.launch([case.program_path], {"XDG_CONFIG_HOME": case.config,
                                                         "QT_LOGGING_RULES": "sorvanel.shell.debug=true"})
    program.wait_log(r"sorvanel\.shell: launched", 20)
    program.wait_log(r"^Sorvanel: .*/Desktop leads to the home folder or above it; it is not used", 10)
    entries = open_menu(case, program)
    check(entries[4] == "Tidy Desktop Now", f"menu entries {entries}")
    case.desktop.keys("Down", "Down", "Down", "Return")
    wait_for("the toast", lambda: [w for w in case.desktop.program_windows()
                                   if w.name == "Sorvanel notice" and w.w != PANEL_WIDTH and w.w > 150], 10)
    time.sleep(1)
    after = home_tree(home)
    check(after == before, f"the home folder changed: {sorted(set(after.items()) ^ set(before.items()))}")
    check(program.stop() == 0, "the program did not end cleanly")


def ctl(case, *args, timeout=30):
    """sorvanelctl from the build, on the test's private session bus."""
    return subprocess.run([os.path.join(case.build_dir, "sorvanelctl"), *args], env=case.desktop.env,
                          capture_output=True, text=True, timeout=timeout)


def ctl_json(case):
    import json
    done = ctl(case, "status", "--json")
    check(done.returncode == 0, f"status --json: {done.returncode} {done.stderr}")
    return json.loads(done.stdout)


def start_scripted(case):
    case.welcome_done()
    program = case.start()
    program.wait_log(r"scripting interface on the session bus", 10)
    return program


def case_ctl_commands(case):
    """sorvanelctl against the running program: status, Keep Awake on for a while and until
    turned off, off again (logind's list follows), a refusal with the model's text, a dry run
    whose plan is what the following tidy does (a numbered name included), undo, usage errors,
    --help and --version of both programs, and "not running" once the program has quit."""
    for program_path in (case.program_path, os.path.join(case.build_dir, "sorvanelctl")):
        for option, pattern in (("--help", r"^Usage: "), ("--version", r"^sorvanel(ctl)? \d+\.\d+")):
            done = subprocess.run([program_path, option], env=case.desktop.env, capture_output=True, text=True,
                                  timeout=10)
            check(done.returncode == 0 and re.search(pattern, done.stdout),
                  f"{program_path} {option}: {done.returncode} {done.stdout!r} {done.stderr!r}")
    program = start_scripted(case)
    wait_for("the desktop counted", lambda: ctl_json(case)["desktopItems"] == len(SAMPLE_FILES), 10)
    status = ctl_json(case)
    check(status == {"awake": False, "remainingSeconds": 0, "awakeLevels": [], "tidying": False, "desktopItems": 4,
                     "lastTidy": None},
          f"status at the start {status}")
    text = ctl(case, "status").stdout
    check(text.splitlines()[0] == "Keep Awake: off" and "Desktop: 4 items to tidy" in text, f"status {text!r}")

    # Property changes are announced on the bus.
    monitor = subprocess.Popen(["dbus-monitor", "--session", "type='signal',path='/org/sorvanel/Sorvanel',"
                                "interface='org.freedesktop.DBus.Properties',member='PropertiesChanged'"],
                               env=case.desktop.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    time.sleep(0.5)
    done = ctl(case, "awake", "on", "90m")
    check(done.returncode == 0, f"awake on 90m: {done.returncode} {done.stderr}")
    check(KEEP_AWAKE_LOCK in inhibitors(case), "no lock once 'awake on' answered")
    status = ctl_json(case)
    check(status["awake"] and 89 * 60 <= status["remainingSeconds"] <= 90 * 60, f"status after awake on 90m {status}")
    # Logind's lock, and the X server's saver: the panel's display choice is on by default.
    check(status["awakeLevels"] == ["logind", "x11-screensaver"], f"levels held {status}")
    check(re.match(r"Keep Awake: on, 1:(29|30):\d\d left", ctl(case, "status").stdout), "status text while timed")
    done = ctl(case, "awake", "on")
    check(done.returncode == 0 and ctl_json(case)["remainingSeconds"] == -1, "awake on until turned off")
    check(ctl(case, "awake", "off").returncode == 0, "awake off")
    wait_for("the lock to go", lambda: KEEP_AWAKE_LOCK not in inhibitors(case), 10)
    check(not ctl_json(case)["awake"], "awake after awake off")
    time.sleep(0.5)
    monitor.terminate()
    announced = monitor.communicate(timeout=10)[0]
    check(re.search(r'string "Awake"\s+variant\s+boolean true', announced) and
          re.search(r'string "Awake"\s+variant\s+boolean false', announced) and
          re.search(r'string "RemainingSeconds"\s+variant\s+int64 -1', announced),
          f"the changes announced: {announced[-2000:]}")

    # A refusal: the model's text on standard error, status 1.
    done = ctl(case, "undo")
    check(done.returncode == 1 and "There is no tidy to undo." in done.stderr, f"undo with nothing: {done}")
    for wrong in (["awake", "on", "soon"], ["frobnicate"], ["run"]):
        done = ctl(case, *wrong)
        check(done.returncode == 2 and "sorvanelctl:" in done.stderr, f"{wrong}: {done.returncode} {done.stderr!r}")

    # The dry run; then an item of the same name waiting in the archive folder it names.
    def plan():
        done = ctl(case, "tidy", "--dry-run")
        check(done.returncode == 0, f"dry run: {done.returncode} {done.stderr}")
        return [line.split("\t") for line in done.stdout.splitlines()]
    first = plan()
    check(sorted(fields[0] for fields in first) == sorted(SAMPLE_FILES), f"dry run {first}")
    check(desktop_files(case) == sorted(SAMPLE_FILES), "the dry run moved something")
    notes_folder = next(fields[1] for fields in first if fields[0] == "notes.txt")
    os.makedirs(notes_folder, exist_ok=True)
    with open(os.path.join(notes_folder, "notes.txt"), "w") as f:
        f.write("earlier")
    planned = plan()
    check(["notes.txt", notes_folder, "notes 2.txt"] in planned, f"the taken name is not numbered: {planned}")
    expected = sorted(os.path.join(fields[1], fields[2] if len(fields) > 2 else fields[0]) for fields in planned)

    done = ctl(case, "tidy", timeout=60)
    check(done.returncode == 0 and done.stdout.startswith("4 items moved to "), f"tidy: {done}")
    check(not desktop_files(case), f"left on the desktop: {desktop_files(case)}")
    for path in expected:
        check(os.path.isfile(path), f"planned but not where the tidy put it: {path}")
    with open(os.path.join(notes_folder, "notes.txt")) as f:
        check(f.read() == "earlier", "the tidy replaced the archived notes.txt")
    status = ctl_json(case)
    check(status["lastTidy"] and status["lastTidy"]["items"] == 4, f"status after the tidy {status}")
    check(ctl(case, "tidy", "--dry-run").stdout == "", "a dry run of a tidy desktop lists something")

    done = ctl(case, "undo", timeout=60)
    check(done.returncode == 0 and done.stdout.strip() == "4 items back on the desktop", f"undo: {done}")
    check(desktop_files(case) == sorted(SAMPLE_FILES), f"desktop after undo {desktop_files(case)}")
    check(ctl_json(case)["lastTidy"] is None, "a last tidy after the undo")

    check(program.stop() == 0, "the program did not end cleanly")
    done = ctl(case, "status")
    check(done.returncode == 3 and done.stderr.strip() == "Sorvanel is not running", f"status, not running: {done}")


def case_ctl_run(case):
    """sorvanelctl run: Keep Awake while the command runs, then its exit status (128 + signal
    for a command killed by one); killed with SIGKILL, its session ends with its connection,
    unless the user changed the session meanwhile."""
    program = start_scripted(case)
    ctl_path = os.path.join(case.build_dir, "sorvanelctl")
    # The command sees the lock that is held for it.
    done = ctl(case, "run", "--", "systemd-inhibit", "--list", "--no-pager")
    check(done.returncode == 0 and KEEP_AWAKE_LOCK in done.stdout, f"run systemd-inhibit: {done}")
    wait_for("the lock to go after the command", lambda: KEEP_AWAKE_LOCK not in inhibitors(case), 10)
    for script, status in (("exit 7", 7), ("kill -TERM $$", 143)):
        done = ctl(case, "run", "--", "sh", "-c", script)
        check(done.returncode == status, f"run sh -c {script!r}: {done.returncode}, not {status}")
    done = ctl(case, "run", "--", "no-such-command-here")
    check(done.returncode == 127 and "no-such-command-here" in done.stderr, f"run a missing command: {done}")

    def run_sleeping():
        child = subprocess.Popen([ctl_path, "run", "--", "sleep", "60"], env=case.desktop.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("the lock for run", lambda: KEEP_AWAKE_LOCK in inhibitors(case), 10)
        return child

    def children(pid):
        found = []
        for entry in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{entry}/stat") as f:
                    if int(f.read().rsplit(")", 1)[1].split()[1]) == pid:
                        found.append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
        return found

    def kill(child):
        sleeper = children(child.pid)
        child.kill()
        child.wait()
        for pid in sleeper:
            os.kill(pid, signal.SIGKILL)

    mark = program.mark()
    child = run_sleeping()
    check(ctl_json(case)["remainingSeconds"] == -1, "run's session has an end")
    kill(child)
    program.wait_log(r"Keep Awake ended: .* left the bus", 10, mark)
    wait_for("the lock to go after SIGKILL", lambda: KEEP_AWAKE_LOCK not in inhibitors(case), 10)

    # Changed by the user meanwhile: the session is theirs and outlives the command.
    child = run_sleeping()
    check(ctl(case, "awake", "on", "30m").returncode == 0, "awake on 30m during run")
    kill(child)
    time.sleep(1.5)
    check(KEEP_AWAKE_LOCK in inhibitors(case) and ctl_json(case)["awake"], "the user's session ended with run")
    check(ctl(case, "awake", "off").returncode == 0, "awake off")
    wait_for("the lock to go", lambda: KEEP_AWAKE_LOCK not in inhibitors(case), 10)


class PrivateBus:
    """A session bus of the case's own, with mock services on it, that the case can take down
    and bring back at the same address while the program runs."""
    CONFIG = """<busconfig><type>session</type><listen>unix:path={socket}</listen><auth>EXTERNAL</auth>
<policy context="default"><allow user="*"/><allow own="*"/><allow send_type="method_call"/>
<allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/></policy></busconfig>"""

    def __init__(self, folder):
        self.folder = folder
        self.socket = os.path.join(folder, "bus")
        self.address = f"unix:path={self.socket}"
        self.processes = []

    def start(self, mocks):
        """The bus and its mocks made on the side, then put at the address in one step, so that
        whoever connects there finds the services in place."""
        import dbus
        side = self.socket + ".new"
        config = os.path.join(self.folder, "bus.conf")
        with open(config, "w") as f:
            f.write(self.CONFIG.format(socket=side))
        self.processes.append(subprocess.Popen(["dbus-daemon", f"--config-file={config}", "--nofork", "--nopidfile",
                                                "--nosyslog"], stderr=subprocess.DEVNULL))
        wait_for("the bus", lambda: os.path.exists(side), 10)
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=f"unix:path={side}")
        here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "mocks")
        side_bus = dbus.bus.BusConnection(f"unix:path={side}")
        for template, name in mocks:
            self.processes.append(subprocess.Popen(["/usr/bin/python3", "-m", "dbusmock", "--session", "--template",
                                                    os.path.join(here, template)], env=env, stdout=subprocess.DEVNULL))
            wait_for(name, lambda: side_bus.name_has_owner(name), 10)
        side_bus.close()
        os.rename(side, self.socket)

    def stop(self):
        for process in reversed(self.processes):
            process.terminate()
            process.wait(10)
        self.processes = []

    def connect(self):
        import dbus
        return dbus.bus.BusConnection(self.address)


def case_bus_restart(case):
    """The session bus restarts under the running program: it logs the loss, connects again and
    logs that; its name comes back and sorvanelctl reaches it, the desktop-level hold of a Keep
    Awake session is taken again, and the tray item registers again with the tray host's watcher,
    serving its menu on the new bus."""
    mocks = [("sni_watcher.py", "org.kde.StatusNotifierWatcher"), ("gnome_session.py", "org.gnome.SessionManager")]
    bus = PrivateBus(case.work)
    bus.start(mocks)
    try:
        case.welcome_done()
        program = case.desktop.launch(
            [case.program_path, "--demo-desktop", case.demo],
            {"XDG_CONFIG_HOME": case.config, "DBUS_SESSION_BUS_ADDRESS": bus.address,
             "QT_LOGGING_RULES": "sorvanel.shell.debug=true"})
        program.wait_log(r"scripting interface on the session bus", 20)
        program.wait_log(r"menu exported to the tray host", 10)
        env = dict(case.desktop.env, DBUS_SESSION_BUS_ADDRESS=bus.address)
        sorvanelctl = os.path.join(case.build_dir, "sorvanelctl")

        def ctl_here(*args):
            return subprocess.run([sorvanelctl, *args], env=env, capture_output=True, text=True, timeout=30)

        def items():
            watcher = bus.connect().get_object("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher")
            return [str(item) for item in watcher.Get("org.kde.StatusNotifierWatcher",
                                                      "RegisteredStatusNotifierItems",
                                                      dbus_interface="org.freedesktop.DBus.Properties")]

        def inhibits():
            session = bus.connect().get_object("org.gnome.SessionManager", "/org/gnome/SessionManager")
            return [call for call in session.GetCalls(dbus_interface="org.freedesktop.DBus.Mock")
                    if str(call[1]) == "Inhibit"]

        wait_for("the tray item", items, 10)
        done = ctl_here("awake", "on")
        check(done.returncode == 0, f"awake on: {done}")
        check(len(inhibits()) == 1, f"the desktop-level hold: {inhibits()}")

        mark = program.mark()
        bus.stop()
        program.wait_log(r"^Sorvanel: lost the session bus; connecting again$", 10, mark)
        bus.start(mocks)
        program.wait_log(r"^Sorvanel: back on the session bus as :", 15, mark)
        again = wait_for("the tray item registered again", items, 10)
        check(len(again) == 1, f"items after the bus came back: {again}")
        # The item answers on the new bus with its menu, which shows the session kept.
        here = bus.connect()
        item = here.get_object(again[0], "/StatusNotifierItem")
        menu_path = item.Get("org.kde.StatusNotifierItem", "Menu", dbus_interface="org.freedesktop.DBus.Properties")
        check(str(menu_path) != "/NO_DBUSMENU", "the item on the new bus exports no menu")
        menu = here.get_object(again[0], menu_path)
        menu.AboutToShow(0, dbus_interface="com.canonical.dbusmenu")
        _, layout = menu.GetLayout(0, 1, [], dbus_interface="com.canonical.dbusmenu")
        labels = [str(child[1].get("label", "")).replace("_", "") for child in layout[2]]
        check(labels[:2] == ["Keeping awake", "Let Mac Sleep"], f"the menu on the new bus {labels}")
        wait_for("the desktop-level hold taken again", lambda: len(inhibits()) == 1, 10)
        done = ctl_here("status")
        check(done.returncode == 0 and done.stdout.startswith("Keep Awake: on until turned off"),
              f"status after the bus came back: {done}")
        check(KEEP_AWAKE_LOCK in inhibitors(case), "logind's lock went with the session bus")
        check(program.stop() == 0, "the program did not end cleanly")
    finally:
        bus.stop()


def hold_and_let_go(case, held, released):
    """Keep Awake on and off, on again and quit, on again and SIGKILL, the service's own view
    read after each: `held()` checks the hold and returns what `released(when, it)` needs to
    see that the hold went."""
    program = start_scripted(case)
    it = held()
    check(ctl(case, "awake", "off").returncode == 0, "awake off")
    released("after awake off", it)
    it = held()
    check(program.stop() == 0, "the program did not end cleanly")
    released("after quit", it)
    program = start_scripted(case)
    it = held()
    program.process.kill()
    program.process.wait()
    released("after SIGKILL", it)


def saver_state(case):
    """The X server's own view of its screen saver: on, off or disabled."""
    return case.desktop.run("xssstate", "-s").stdout.strip()


def saver_idle_ms(case):
    """The idle time the server counts, as xautolock and xidlehook read it."""
    return int(case.desktop.run("xssstate", "-i").stdout.strip())


def case_awake_x11_saver(case):
    """With the screen kept on, the X server's own saver stays off and its idle time keeps
    being reset, as the server reports them; after "awake off", after quit and after SIGKILL
    the saver fires again."""
    timeout = 2
    check(case.desktop.run("xset", "s", str(timeout), str(timeout)).returncode == 0, "xset s")

    def fires(what):
        case.desktop.run("xset", "s", "reset")
        wait_for(f"the X saver to fire {what}", lambda: saver_state(case) == "on", timeout + 3)

    def held():
        case.desktop.run("xset", "s", "reset")
        done = ctl(case, "awake", "on")
        check(done.returncode == 0, f"awake on: {done.returncode} {done.stderr}")
        levels = ctl_json(case)["awakeLevels"]
        check("x11-screensaver" in levels, f"levels held {levels}")
        deadline = time.monotonic() + 2 * timeout + 1
        longest = 0
        while time.monotonic() < deadline:
            state = saver_state(case)
            check(state != "on", f"the X saver is {state} while held")
            longest = max(longest, saver_idle_ms(case))
            time.sleep(0.2)
        check(longest < timeout * 1000, f"the server's idle time reached {longest} ms while held")

    fires("before Keep Awake")  # the case can see a saver that is not held
    hold_and_let_go(case, held, lambda when, _: fires(when))


def case_awake_xscreensaver(case):
    """xscreensaver's bridge to D-Bus, xscreensaver-systemd, serves the session's screen saver:
    its own log names our inhibitor once Keep Awake holds the screen, and lets it go after
    "awake off", after quit and after SIGKILL."""
    log_path = os.path.join(case.work, "xscreensaver-systemd.log")
    log = open(log_path, "w")
    case.desktop.processes.append(subprocess.Popen(
        ["/usr/libexec/xscreensaver/xscreensaver-systemd", "-verbose"], env=case.desktop.env,
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log))
    wait_for("xscreensaver-systemd on the bus", lambda: case.desktop._on_bus("org.freedesktop.ScreenSaver"), 10)

    def said(pattern):
        with open(log_path) as f:
            return len(re.findall(pattern, f.read()))

    inhibited = rf'(?<!un)inhibited by "Sorvanel" \(:[0-9.]+\) with "{KEEP_AWAKE_LOCK}"'
    let_go = r'uninhibited by "Sorvanel"|for inhibiting app "Sorvanel" has died: uninhibiting'

    def held():
        before = said(inhibited)
        done = ctl(case, "awake", "on")
        check(done.returncode == 0, f"awake on: {done.returncode} {done.stderr}")
        wait_for("xscreensaver to name the inhibitor", lambda: said(inhibited) > before, 10)
        levels = ctl_json(case)["awakeLevels"]
        check("screensaver" in levels, f"levels held {levels}")

    def released(what, after):
        try:
            wait_for(f"xscreensaver to let go {what}", lambda: said(let_go) > after, 10)
        except Failure:
            with open(log_path) as f:
                raise Failure(f"xscreensaver did not let go {what}; it said: {f.read()[-2000:]}")

    def held_counted():
        held()
        return said(let_go)

    hold_and_let_go(case, held_counted, released)
    with open(log_path) as f:
        lines = f.read()
    check(said(inhibited) == 3 and said(let_go) == 3, f"xscreensaver-systemd said: {lines[-3000:]}")


def case_awake_no_system_bus(case):
    """Without a system bus, Keep Awake answers at once: refused when nothing else can hold
    the system awake (the model's text, status off), held by the X server's saver alone when
    the screen is to stay on, and off again after "awake off"."""
    folder = os.path.join(case.config, "Sorvanel")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Sorvanel.conf"), "w") as f:
        f.write("[General]\nwelcomed=true\nkeepDisplayOn=false\n")
    program = case.start()
    program.wait_log(r"scripting interface on the session bus", 10)
    # Well inside the bus's own 25 s limit for a call that never answers.
    done = ctl(case, "awake", "on", timeout=10)
    check(done.returncode == 1 and "macOS refused to keep the Mac awake." in done.stderr, f"awake on: {done}")
    program.wait_log(r"Sorvanel: could not create power assertion \(-2\)", 10)
    status = ctl_json(case)
    check(not status["awake"] and status["awakeLevels"] == [], f"status after the refusal {status}")
    check(program.stop() == 0, "the program did not end cleanly")

    with open(os.path.join(folder, "Sorvanel.conf"), "w") as f:
        f.write("[General]\nwelcomed=true\nkeepDisplayOn=true\n")
    program = start_scripted(case)
    done = ctl(case, "awake", "on", timeout=10)
    check(done.returncode == 0, f"awake on, screen kept on: {done}")
    status = ctl_json(case)
    check(status["awake"] and status["awakeLevels"] == ["x11-screensaver"], f"status while held {status}")
    check(ctl(case, "awake", "off").returncode == 0, "awake off")
    status = ctl_json(case)
    check(not status["awake"] and status["awakeLevels"] == [], f"status after awake off {status}")


def case_awake_xfce_power_manager(case):
    """xfce4-power-manager, with its own xfconfd and upower (python3-dbusmock's) on the system
    bus, lists Sorvanel among its inhibitors while Keep Awake is on, and no longer after
    "awake off" and after quit."""
    daemons = glob.glob("/usr/lib/*/xfce4/xfconf/xfconfd")
    check(daemons, "xfconfd is not installed")
    case.desktop._start("/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "upower")
    config = os.path.join(case.work, "xfpm-config")
    os.makedirs(config)
    if not case.desktop._on_bus("org.xfce.Xfconf"):
        case.desktop._start(daemons[0], env=dict(case.desktop.env, XDG_CONFIG_HOME=config))
        wait_for("xfconfd on the bus", lambda: case.desktop._on_bus("org.xfce.Xfconf"), 10)
    case.desktop._start("xfce4-power-manager", "--no-daemon", env=dict(case.desktop.env, XDG_CONFIG_HOME=config))
    wait_for("xfce4-power-manager on the bus", lambda: case.desktop._on_bus("org.freedesktop.PowerManagement"), 15)

    def inhibit(method):
        return case.desktop.run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.PowerManagement",
                                "/org/freedesktop/PowerManagement/Inhibit",
                                f"org.freedesktop.PowerManagement.Inhibit.{method}").stdout

    def listed():
        return "boolean true" in inhibit("HasInhibit") and '"Sorvanel"' in inhibit("GetInhibitors")

    def gone():
        return "boolean false" in inhibit("HasInhibit") and '"Sorvanel"' not in inhibit("GetInhibitors")

    def held():
        check(gone(), f"an inhibitor before Keep Awake: {inhibit('GetInhibitors')}")
        done = ctl(case, "awake", "on")
        check(done.returncode == 0, f"awake on: {done.returncode} {done.stderr}")
        check(listed(), f"the power manager's inhibitors: {inhibit('GetInhibitors')}")
        levels = ctl_json(case)["awakeLevels"]
        check("power-management" in levels, f"levels held {levels}")

    program = start_scripted(case)
    held()
    check(ctl(case, "awake", "off").returncode == 0, "awake off")
    wait_for("the inhibitor to go after awake off", gone, 10)
    held()
    check(program.stop() == 0, "the program did not end cleanly")
    wait_for("the inhibitor to go after quit", gone, 10)
    # No SIGKILL here: xfce4-power-manager 4.18 on Xvfb, which has no DPMS, crashes when an
    # inhibitor's owner leaves the bus without UnInhibit (any client does it), so its list
    # cannot be read afterwards. The other real services' cases kill the program.


def case_awake_portal_gtk(case):
    """The real desktop portal with its GTK backend, outside GNOME, grants the idle kind alone:
    asked apart, that one holds, and the portal keeps its request object while it does; the
    portal drops it after "awake off", after quit and after SIGKILL."""
    case.desktop._start("/usr/libexec/xdg-desktop-portal-gtk")
    wait_for("portal-gtk on the bus", lambda: case.desktop._on_bus("org.freedesktop.impl.portal.desktop.gtk"), 15)
    # Newer portals choose their backend by portals.conf; 1.16 takes the only one there is.
    config = os.path.join(case.work, "portal-config")
    os.makedirs(os.path.join(config, "xdg-desktop-portal"))
    with open(os.path.join(config, "xdg-desktop-portal", "portals.conf"), "w") as f:
        f.write("[preferred]\ndefault=gtk\n")
    case.desktop._start("/usr/libexec/xdg-desktop-portal", env=dict(case.desktop.env, XDG_CONFIG_HOME=config))
    wait_for("the portal on the bus", lambda: case.desktop._on_bus("org.freedesktop.portal.Desktop"), 15)

    def requests(path="/org/freedesktop/portal/desktop/request"):
        """The request objects the portal lists (1.16 also goes on listing a refused one)."""
        xml = case.desktop.run("dbus-send", "--session", "--print-reply=literal", "--dest=org.freedesktop.portal.Desktop",
                               path, "org.freedesktop.DBus.Introspectable.Introspect").stdout
        children = re.findall(r'<node name="([^"]+)"', xml)
        if not children:
            return [path] if "org.freedesktop.portal.Request" in xml else []
        return [leaf for child in children for leaf in requests(f"{path}/{child}")]

    def held():
        """The idle kind's request: asked after the suspend kind, so the higher token."""
        before = set(requests())
        done = ctl(case, "awake", "on")
        check(done.returncode == 0, f"awake on: {done.returncode} {done.stderr}")
        levels = ctl_json(case)["awakeLevels"]
        check("portal" in levels, f"levels held {levels}")
        asked = sorted(set(requests()) - before, key=lambda path: int(re.sub(r"\D", "", path.rsplit("/", 1)[1])))
        check(len(asked) == 2, f"the portal lists {asked} for one hold")
        return asked[-1]

    hold_and_let_go(case, held, lambda when, idle: wait_for(f"the portal to drop the request {when}",
                                                             lambda: idle not in requests(), 10))


def case_awake_gnome_session(case):
    """GNOME's session manager (gnome-session on a session of ours whose only required
    component stands in for a window manager) lists Sorvanel as inhibiting suspend and idle
    while the screen is kept on, in its own tool and in InhibitedActions; no longer after
    "awake off", after quit and after SIGKILL."""
    data = os.path.join(case.work, "gs-data")
    config = os.path.join(case.work, "gs-config")
    empty = os.path.join(case.work, "gs-no-autostart")
    for folder in (os.path.join(data, "applications"), os.path.join(config, "gnome-session", "sessions"), empty):
        os.makedirs(folder)
    with open(os.path.join(data, "applications", "holder.desktop"), "w") as f:
        # An X client that ends with the display, so nothing outlives the case.
        f.write("[Desktop Entry]\nType=Application\nName=Holder\nExec=xprop -root -spy\nX-GNOME-AutoRestart=false\n")
    with open(os.path.join(config, "gnome-session", "sessions", "sorvanel-test.session"), "w") as f:
        f.write("[GNOME Session]\nName=Sorvanel test\nRequiredComponents=holder;\n")
    # No autostart entries of the machine's: only what this case starts runs.
    env = dict(case.desktop.env, XDG_DATA_HOME=data, XDG_CONFIG_HOME=config, XDG_CONFIG_DIRS=empty)
    # 43 starts its components itself only when told to (--builtin); 48 has no such option
    # and does so on its own when no systemd user instance is on the bus, as on this one.
    mode = ["--builtin"] if "--builtin" in case.desktop.run("gnome-session", "--help").stdout else []
    log_path = os.path.join(case.work, "gnome-session.log")
    with open(log_path, "w") as log:
        session = case.desktop._start("gnome-session", *mode, "--session=sorvanel-test", "--disable-acceleration-check",
                                      env=env, stderr=log)
    try:
        wait_for("gnome-session on the bus", lambda: case.desktop._on_bus("org.gnome.SessionManager"), 15)
    except Failure:
        with open(log_path, errors="replace") as log:
            said = log.read()[-2000:]
        raise Failure(f"gnome-session {mode} (exit status {session.poll()}) did not come onto the bus; it said:\n{said}")

    def listed():
        return case.desktop.run("gnome-session-inhibit", "--list").stdout

    def actions():
        reply = case.desktop.run("dbus-send", "--session", "--print-reply=literal", "--dest=org.gnome.SessionManager",
                                 "/org/gnome/SessionManager", "org.freedesktop.DBus.Properties.Get",
                                 "string:org.gnome.SessionManager", "string:InhibitedActions").stdout
        return int(reply.split()[-1])

    def gone():
        return "Sorvanel" not in listed() and actions() == 0

    def held():
        check(gone(), f"an inhibitor before Keep Awake: {listed()}")
        done = ctl(case, "awake", "on")
        check(done.returncode == 0, f"awake on: {done.returncode} {done.stderr}")
        check(f"Sorvanel: {KEEP_AWAKE_LOCK} (suspend, idle)" in listed(), f"gnome-session lists {listed()!r}")
        check(actions() == 12, f"InhibitedActions {actions()}")
        levels = ctl_json(case)["awakeLevels"]
        check("gnome-session" in levels, f"levels held {levels}")

    hold_and_let_go(case, held, lambda when, _: wait_for(f"the inhibitor to go {when}", gone, 10))


def case_awake_powerdevil(case):
    """KDE's PowerDevil outside Plasma (upower and polkitd from python3-dbusmock on the system
    bus): with the screen kept on, its policy agent inhibits the screen's settings and the
    session's idle actions (after its own delay of some seconds) and lists Sorvanel; no
    longer after "awake off", after quit and after SIGKILL."""
    daemons = glob.glob("/usr/lib/*/libexec/org_kde_powerdevil")
    check(daemons, "PowerDevil is not installed")
    for template in ("upower", "polkitd"):
        case.desktop._start("/usr/bin/python3", "-m", "dbusmock", "--system", "--template", template)
    agent = "org.kde.Solid.PowerManagement.PolicyAgent"
    case.desktop._start(daemons[0])
    wait_for("PowerDevil's policy agent on the bus", lambda: case.desktop._on_bus(agent), 20)

    def ask(method, *args):
        return case.desktop.run("dbus-send", "--session", "--print-reply", f"--dest={agent}",
                                "/org/kde/Solid/PowerManagement/PolicyAgent", f"{agent}.{method}", *args).stdout

    def inhibits(types):  # 1 InterruptSession, 4 ChangeScreenSettings
        return "boolean true" in ask("HasInhibition", f"uint32:{types}")

    def listed():
        return f'"{KEEP_AWAKE_LOCK}"' in ask("ListInhibitions")

    def gone():
        return not listed() and not inhibits(4) and not inhibits(1)

    def held():
        check(gone(), f"an inhibition before Keep Awake: {ask('ListInhibitions')}")
        done = ctl(case, "awake", "on")
        check(done.returncode == 0, f"awake on: {done.returncode} {done.stderr}")
        levels = ctl_json(case)["awakeLevels"]
        check("kde-policy-agent" in levels, f"levels held {levels}")
        wait_for("PowerDevil to inhibit the screen and the session",
                 lambda: listed() and inhibits(4) and inhibits(1), 15)

    hold_and_let_go(case, held, lambda when, _: wait_for(f"the inhibition to go {when}", gone, 10))


CASES = {
    "tray": case_tray,
    "odd_state_files": case_odd_state_files,
    "menu_tidy": case_menu_tidy,
    "menu_after_panel": case_menu_after_panel,
    "awake_quit": case_awake_quit,
    "awake_signals": case_awake_signals,
    "second_launch": case_second_launch,
    "previews": case_previews,
    "first_run": case_first_run,
    "settings_screens": case_settings_screens,
    "panel_edges": case_panel_edges,
    "panel_short_screen": case_panel_short_screen,
    "about_box": case_about_box,
    "no_tray": case_no_tray,
    "system_colours": case_system_colours,
    "sni_menu": case_sni_menu,
    "install_login": case_install_login,
    "desktop_link_home": case_desktop_link_home,
    "ctl_commands": case_ctl_commands,
    "ctl_run": case_ctl_run,
    "bus_restart": case_bus_restart,
    "awake_x11_saver": case_awake_x11_saver,
    "awake_xscreensaver": case_awake_xscreensaver,
    "awake_no_system_bus": case_awake_no_system_bus,
    "awake_xfce_power_manager": case_awake_xfce_power_manager,
    "awake_portal_gtk": case_awake_portal_gtk,
    "awake_gnome_session": case_awake_gnome_session,
    "awake_powerdevil": case_awake_powerdevil,
    "screens_with_bar": case_screens_with_bar,
    **a11y.CASES,
    **sway_cases.CASES,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--build-dir", default="")
    parser.add_argument("--host", choices=HOSTS + tuple(sway.MODES), default="trayer")
    parser.add_argument("case", choices=sorted(CASES))
    options = parser.parse_args()
    os.makedirs(options.artifacts, exist_ok=True)
    if "SORVANEL_TESTENV" not in os.environ:
        print("e2e: run me inside scripts/testenv", file=sys.stderr)
        return 2
    case = Case(os.path.abspath(options.program), options.artifacts, options.case, tray=options.case not in ("no_tray", "system_colours"),
                host=options.host, build_dir=options.build_dir)
    case.build_dir = options.build_dir
    try:
        CASES[options.case](case)
        print(f"PASS {options.case}")
        return 0
    except Exception as error:
        try:
            case.shot("failure")
        except Exception:
            pass
        traceback.print_exc()
        for index, program in enumerate(case.desktop.programs):
            print(f"--- program {index} log:", file=sys.stderr)
            print("\n".join(program.log()[-int(os.environ.get("E2E_LOG_LINES", "60")):]), file=sys.stderr)
        print(f"FAIL {options.case}: {error}", file=sys.stderr)
        return 1
    finally:
        case.close()


if __name__ == "__main__":
    sys.exit(main())
