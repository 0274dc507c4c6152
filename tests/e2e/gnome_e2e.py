#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end checks of the real program in a headless GNOME Shell with the AppIndicator
extension, as a Wayland client or through XWayland.

Run inside scripts/testenv and tests/e2e/private-session:
    gnome_e2e.py --program build/sorvanel --artifacts DIR --mode wayland|xcb CASE
Nothing here can ask the compositor where a window is, so the program's windows are found on
screenshots: what changed against a shot taken just before."""

import argparse
import glob
import os
import shutil
import sys
import tempfile
import time
import traceback

import e2e
from desktop import Failure, Window, check, contrast, wait_for
from e2e import KEEP_AWAKE_LOCK, SAMPLE_FILES, archive_files, desktop_files, inhibitors
from gnome import GnomeShell, Image, changed_box

# With E2E_SURVEY set, a failed placement check is printed and the case goes on to its further
# checks (it still fails at the end): one run then says which of them hold.
SURVEY = bool(os.environ.get("E2E_SURVEY"))
missed = []


def expect(condition, message):
    if condition:
        return
    if not SURVEY:
        raise Failure(message)
    print(f"MISSED {message}", flush=True)
    missed.append(message)


PANEL_WIDTH = 360
SETTINGS_WIDTH = 480
# what a window's frame and shadow may add to its width on a screenshot
FRAME = 24


class GnomeCase(e2e.Case):
    def __init__(self, program, artifacts, name, mode):
        self.program_path = program
        self.name = f"gnome-{mode}-{name}"
        self.mode = mode
        self.work = tempfile.mkdtemp(prefix=f"sorvanel-e2e-{name}-")
        self.artifacts = artifacts
        for old in glob.glob(os.path.join(artifacts, f"{self.name}-*")):
            os.remove(old)
        self.config = os.path.join(self.work, "config")
        self.demo = os.path.join(self.work, "Desktop")
        os.makedirs(self.config)
        os.makedirs(self.demo)
        for name_ in SAMPLE_FILES:
            with open(os.path.join(self.demo, name_), "w") as f:
                f.write(name_)
        self.desktop = GnomeShell(self.work, artifacts, mode)
        self.shots = 0
        self.park()
        self.base = self.plain("base")
        self.bar_height = next(y for y in range(60) if sum(self.base.pixel(4, y)) > 30)
        self._icon = None

    def start(self, *args):
        program = self.desktop.launch(
            [self.program_path, "--demo-desktop", self.demo, *args],
            {"XDG_CONFIG_HOME": self.config, "QT_LOGGING_RULES": os.environ.get("E2E_LOG_RULES", "sorvanel.shell.debug=true")})
        program.wait_log(r"sorvanel\.shell: launched", 20)
        return program

    def park(self):
        """The pointer where it hovers nothing: the bottom-right corner."""
        self.desktop.move(self.desktop.width - 2, self.desktop.height - 2)
        time.sleep(0.3)

    def plain(self, what):
        self.shots += 1
        return self.desktop.image(f"{self.name}-{self.shots:02d}-{what.replace(' ', '-')}")

    def bar_items(self, image):
        """The left edges of what is drawn in the right-hand part of the top bar (right of the clock)."""
        return [x for x in range(self.desktop.width * 2 // 3, self.desktop.width)
                if any(sum(image.pixel(x, y)) > 90 for y in range(self.bar_height))]

    def icon(self):
        """The item's button in the top bar. The extension puts it left of the items already there
        (on the right the bar grows to the left); a black eye cannot be seen on the black bar, so
        the button is found by its highlight under the pointer, left of those items, or as the
        leftmost drawn item where that is new."""
        if not self._icon:
            wait_for("the item registered with the watcher", e2e.status_notifier_item, 15)
            # The extension shows the item once it has read its properties and icon.
            try:
                self._icon = wait_for("the item's button in the top bar", self._find_button, 20, interval=0.5)
            except Failure:
                self.desktop.screenshot(f"{self.name}-{self.shots:02d}-pointer", cursor=True)
                print(f"the item: {item_properties()}", file=sys.stderr)
                raise
            self.park()
        return self._icon

    def _find_button(self):
        self.park()
        plain = self.plain("bar")
        drawn = self.bar_items(plain)
        left = min(drawn) if drawn else self.desktop.width - 40
        for probe in (left - 16, left + 6):
            self.desktop.move(probe, self.bar_height // 2)
            time.sleep(0.4)
            box = changed_box(plain, self.plain("bar-hovered"), self.desktop.width // 2 + 100, 0,
                              self.desktop.width // 2 - 100, self.bar_height, threshold=12)
            if box and box.x <= probe < box.x + box.w and (probe < left or not self.bar_items_in(self.base, box)):
                self._icon_image = plain
                return Window("button", "icon", "gnome", box.x, box.y, box.w, box.h)
        return None

    def bar_items_in(self, image, box):
        return any(box.x <= x < box.x + box.w for x in self.bar_items(image))

    def contrast(self):
        """The contrast ratio between the bar behind the icon (its button's corner) and the eye's
        stroke that stands out most from it."""
        icon = self.icon()
        region = self._icon_image.region(icon.x, icon.y, icon.w, icon.h)
        return max(contrast(region[(0, 0)], p) for p in region.values())

    def window(self, before, what, fits=lambda box: True, timeout=10):
        """Something that opened since `before` and `fits`, below the bar (the bar changes on its
        own: the clock, the name of the focused application). Taken once two shots in a row show
        it alike, as a window that closes (a menu) may still show a moment and one that opens may
        not yet be drawn whole."""
        seen = [None]

        def found():
            box = changed_box(before, self.plain(what), 0, self.bar_height, self.desktop.width,
                              self.desktop.height - self.bar_height)
            last, seen[0] = seen[0], box
            alike = box and last and (box.x, box.y, box.w, box.h) == (last.x, last.y, last.w, last.h)
            return box if alike and box.w > 100 and box.h > 40 and fits(box) else None
        try:
            return wait_for(what, found, timeout, interval=0.3)
        except Failure:
            raise Failure(f"no {what} on the screen; what changed there: {seen[0]}")

    def close(self):
        self.desktop.close()
        shutil.rmtree(self.work, ignore_errors=True)


def item_properties():
    """What the item tells the host, as far as it shows it."""
    import dbus
    listed = e2e.status_notifier_item()
    if not listed:
        return None
    # The extension lists an item as its bus name and path.
    name, _, path = listed.partition("@")
    item = dbus.SessionBus().get_object(name, path or "/StatusNotifierItem")
    found = {}
    for key in ("Id", "Status", "Menu", "IconName", "ItemIsMenu"):
        try:
            found[key] = str(item.Get("org.kde.StatusNotifierItem", key, dbus_interface="org.freedesktop.DBus.Properties"))
        except dbus.DBusException as error:
            found[key] = error.get_dbus_name()
    return f"{listed} {found}"


def open_menu(case, program):
    """A right click on the icon; the entries of the menu the shell draws from what the program
    exports, refilled as it opens."""
    before = case.plain("before-menu")
    mark = program.mark()
    case.desktop.click(*case.icon().centre, button=3)
    line = program.wait_log(r"sorvanel\.shell: exported menu (.*)", 10, mark)
    menu = case.window(before, "menu")
    return line.group(1).split("|"), menu


def expect_clear_of_the_bar(case, box, what, height=None):
    """The top bar is drawn over every window, so a window that reaches under it shows cut at
    the bar's edge: shorter than it is, where that is known, or starting right at the edge
    (what lies clear of the bar shows its own margin or shadow below it)."""
    if height:
        expect(box.h >= height - 2, f"{what} {box}, {height} high, lies partly under the top bar")
    else:
        expect(box.y > case.bar_height, f"{what} {box} lies partly under the top bar ({case.bar_height} high)")


def check_by_the_icon(case, box, what, height=None):
    icon = case.icon()
    expect_clear_of_the_bar(case, box, what, height)
    expect(box.y <= case.bar_height + 16, f"{what} {box} does not hang from the top bar")
    expect(box.x <= icon.centre[0] <= box.x + box.w or box.x + box.w >= case.desktop.width - 8,
           f"{what} {box} is not by the icon {icon}")


# --- Cases ------------------------------------------------------------------------------------


def case_icon(case):
    """The eye shows up as a button of its own in the top bar; its contrast there is printed."""
    case.welcome_done()
    program = case.start()
    icon = case.icon()
    check(10 <= icon.w <= 64 and icon.h <= case.bar_height, f"the button found {icon}")
    print(f"MEASURED gnome {case.mode} icon {icon} contrast {case.contrast():.2f}:1 "
          f"({(program.find(r'icon closed .*') or [''])[0]})")


def case_icon_contrast(case):
    """The eye stands out from GNOME's black top bar, at least 3:1."""
    case.welcome_done()
    case.start()
    ratio = case.contrast()
    print(f"MEASURED gnome {case.mode} contrast {ratio:.2f}:1")
    check(ratio >= 3, f"the eye's contrast on the top bar is {ratio:.2f}:1")


def case_menu_tidy(case):
    """The item's menu opens on a right click with the program's entries; Tidy Desktop Now moves
    the files off the desktop into the archive."""
    case.welcome_done()
    program = case.start()
    entries, menu = open_menu(case, program)
    check(entries[4] == "Tidy Desktop Now", f"menu entries {entries}")
    check_by_the_icon(case, menu, "the menu")
    # The information line is disabled: the first Down selects "Keep Awake".
    case.desktop.keys("Down", "Down", "Down", "Return")
    wait_for("the desktop to be cleared", lambda: not desktop_files(case), 15)
    wait_for("the files in the archive", lambda: archive_files(case) == sorted(SAMPLE_FILES), 15)


def case_awake_middle(case):
    """A middle click on the icon toggles Keep Awake: logind lists the lock, then no longer."""
    case.welcome_done()
    program = case.start()
    icon = case.icon()
    check(KEEP_AWAKE_LOCK not in inhibitors(case), "a lock before Keep Awake was asked for")
    for state, listed in (("on", True), ("off", False)):
        mark = program.mark()
        case.desktop.click(*icon.centre, button=2)
        program.wait_log(r"tooltip Sorvanel" + (": keeping your Mac awake" if listed else "$"), 10, mark)
        wait_for(f"logind's lock {state}", lambda: (KEEP_AWAKE_LOCK in inhibitors(case)) == listed, 10)
    check(program.find(r"panel shown", mark) is None, "the middle click opened the panel")


def case_panel(case):
    """A single left click opens the panel by the icon, clear of the top bar; a click elsewhere
    on the desktop closes it."""
    case.welcome_done()
    program = case.start()
    before = case.plain("before-panel")
    mark = program.mark()
    case.desktop.click(*case.icon().centre)
    check_panel(case, program, before, mark)


def case_panel_double_click(case):
    """GNOME's extension asks the item to activate on a double click (a single one opens the
    menu): that opens the panel by the icon, clear of the top bar; a click elsewhere on the
    desktop closes it."""
    case.welcome_done()
    program = case.start()
    before = case.plain("before-panel")
    mark = program.mark()
    case.desktop.double_click(*case.icon().centre)
    panel = panel_shown(case, program, before, mark)
    # What lies outside the panel takes the presses only below it: its own switch still acts.
    mark = program.mark()
    case.desktop.click(panel.x + panel.w - 55, panel.y + 77)
    program.wait_log(r"tooltip Sorvanel: keeping your Mac awake", 10, mark)
    check(program.find(r"panel closes", mark) is None, "a click on the panel's own switch closed it")
    close_panel(case, program, before)


def case_panel_icon_closes(case):
    """A click on the icon while the panel is open closes it and does not open it again: the
    host's menu opens instead."""
    case.welcome_done()
    program = case.start()
    mark = program.mark()
    case.desktop.double_click(*case.icon().centre)
    program.wait_log(r"panel shown at", 10, mark)
    time.sleep(0.4)  # the fade-in
    mark = program.mark()
    case.desktop.click(*case.icon().centre)
    program.wait_log(r"panel closed", 10, mark)
    program.wait_log(r"sorvanel\.shell: exported menu", 10, mark)
    check(program.find(r"panel shown", mark) is None, "the click on the icon opened the panel again")


def case_panel_escape(case):
    """The panel opened from the menu's Open Panel has the keyboard: Escape closes it. (The
    Wayland client's panel goes where the shell puts it. Opened by a double click on the icon,
    the shell keeps the keyboard for its top bar.)"""
    case.welcome_done()
    program = case.start()
    case.icon()
    mark = program.mark()
    open_menu(case, program)
    case.park()
    # Open Panel is the fifth entry that can be chosen while no tidy is recorded.
    case.desktop.keys(*(["Down"] * 5), "Return")
    program.wait_log(r"panel shown at", 10, mark)
    time.sleep(0.4)  # the fade-in
    mark = program.mark()
    case.desktop.keys("Escape")
    program.wait_log(r"panel closed", 10, mark)


def case_panel_from_menu(case):
    """The panel opened from the menu's Open Panel lies by the icon, clear of the top bar; a
    click elsewhere on the desktop closes it."""
    case.welcome_done()
    program = case.start()
    case.icon()
    before = case.plain("before-panel")
    open_menu(case, program)
    case.park()
    mark = program.mark()
    # Open Panel is the fifth entry that can be chosen while no tidy is recorded.
    case.desktop.keys(*(["Down"] * 5), "Return")
    check_panel(case, program, before, mark)


def check_panel(case, program, before, mark):
    panel_shown(case, program, before, mark)
    close_panel(case, program, before)


def panel_shown(case, program, before, mark):
    """The panel shown since `mark`, by the icon and clear of the bar."""
    height = int(program.wait_log(r"panel shown at -?\d+,-?\d+ \d+x(\d+)", 10, mark).group(1))
    time.sleep(0.4)  # the fade-in
    panel = case.window(before, "panel", lambda box: PANEL_WIDTH - 4 <= box.w <= PANEL_WIDTH + FRAME)
    check_by_the_icon(case, panel, "the panel", height)
    print(f"MEASURED gnome {case.mode} panel {panel} icon {case.icon()}")
    return panel


def close_panel(case, program, before):
    """A click on the empty desktop closes the panel."""
    mark = program.mark()
    case.desktop.click(200, case.desktop.height - 100)
    program.wait_log(r"panel closed", 10, mark)
    print(f"MEASURED gnome {case.mode} {(program.find(r'panel closes: .*', mark) or [''])[0]}")
    wait_for("the panel to go", lambda: changed_box(before, case.plain("closed"), 0, case.bar_height,
                                                     case.desktop.width, case.desktop.height - case.bar_height)
             is None, 10, interval=0.3)


def case_toast(case):
    """The toast after a tidy from the menu lies clear of the top bar."""
    tidy_for_toast(case)


def case_toast_focus(case):
    """The toast takes no focus: the top bar names no application of ours after it showed."""
    before, _, after = tidy_for_toast(case)
    # The focused application's name is drawn right of "Activities".
    named = changed_box(before, after, 110, 0, case.desktop.width // 2 - 200, case.bar_height)
    expect(named is None, f"the top bar names the focused application {named} while the toast shows")


def tidy_for_toast(case):
    """Tidy Desktop Now from the menu; the shots before and with the toast, and where it is."""
    case.welcome_done()
    program = case.start()
    case.icon()
    before = case.plain("before-toast")
    open_menu(case, program)
    case.park()
    case.desktop.keys("Down", "Down", "Down", "Return")
    wait_for("the desktop to be cleared", lambda: not desktop_files(case), 15)
    toast = case.window(before, "toast", lambda box: box.h < 200)
    print(f"MEASURED gnome {case.mode} toast {toast}")
    expect_clear_of_the_bar(case, toast, "the toast")
    return before, toast, Image(os.path.join(case.artifacts, f"{case.name}-{case.shots:02d}-toast.png"))


def case_settings(case):
    """The settings window, opened from the menu, fits the screen: its bottom edge shows. (The
    shell keeps ordinary windows clear of the top bar itself.)"""
    case.welcome_done()
    program = case.start()
    case.icon()
    before = case.plain("before-settings")
    open_menu(case, program)
    case.park()
    # Settings… is the sixth entry that can be chosen while no tidy is recorded.
    case.desktop.keys(*(["Down"] * 6), "Return")
    program.wait_log(r"settings shown at", 10)
    time.sleep(0.8)
    window = case.window(before, "settings window", lambda box: SETTINGS_WIDTH - 4 <= box.w <= SETTINGS_WIDTH + FRAME)
    print(f"MEASURED gnome {case.mode} settings {window}")
    expect(window.y + window.h < case.desktop.height - 1, f"the settings window {window} runs off the screen")


CASES = {
    "icon": case_icon,
    "icon_contrast": case_icon_contrast,
    "menu_tidy": case_menu_tidy,
    "awake_middle": case_awake_middle,
    "panel": case_panel,
    "panel_from_menu": case_panel_from_menu,
    "panel_double_click": case_panel_double_click,
    "panel_icon_closes": case_panel_icon_closes,
    "panel_escape": case_panel_escape,
    "toast": case_toast,
    "toast_focus": case_toast_focus,
    "settings": case_settings,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--mode", choices=("wayland", "xcb"), default="wayland")
    parser.add_argument("case", choices=sorted(CASES))
    options = parser.parse_args()
    os.makedirs(options.artifacts, exist_ok=True)
    if "SORVANEL_TESTENV" not in os.environ:
        print("gnome_e2e: run me inside scripts/testenv", file=sys.stderr)
        return 2
    started = time.monotonic()
    case = GnomeCase(os.path.abspath(options.program), options.artifacts, options.case, options.mode)
    try:
        CASES[options.case](case)
        check(not missed, f"{len(missed)} checks missed")
        print(f"PASS {options.case} ({options.mode}) in {time.monotonic() - started:.1f} s")
        return 0
    except Exception as error:
        try:
            case.plain("failure")
            shutil.copy(case.desktop.shell_log.name, os.path.join(case.artifacts, f"{case.name}-gnome-shell.log"))
        except Exception:
            pass
        traceback.print_exc()
        for index, program in enumerate(case.desktop.programs):
            print(f"--- program {index} log:", file=sys.stderr)
            print("\n".join(program.log()[-int(os.environ.get("E2E_LOG_LINES", "60")):]), file=sys.stderr)
        print(f"FAIL {options.case} ({options.mode}) in {time.monotonic() - started:.1f} s: {error}", file=sys.stderr)
        return 1
    finally:
        case.close()


if __name__ == "__main__":
    sys.exit(main())
