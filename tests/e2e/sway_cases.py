# SPDX-License-Identifier: GPL-3.0-or-later
"""The end-to-end cases on sway with waybar (sway.py), the program being a Wayland client
(host sway-wayland) or going through XWayland (sway-xwayland). Each case checks what a user of
that desktop sees and does: the eye on waybar's tray, waybar's own drawing of the menu, the
panel, the toast and the settings window on the screen."""

import glob
import os
import time

from desktop import check, contrast, wait_for
from sway import BAR_HEIGHT, HEIGHT, WIDTH, SwayDesktop, changed_box, text_rows

KEEP_AWAKE_LOCK = "Sorvanel is keeping this Mac awake"
PANEL_WIDTH = 360
# Where the pointer waits between two screenshots: on the desktop, away from the bar (whose
# tooltips would count as a change) and from where the program's windows go.
REST = (60, HEIGHT - 40)





def still(case):
    """A screenshot once the pointer rests away from everything."""
    case.desktop.move(*REST)
    time.sleep(0.6)
    return case.desktop.screen()


def settled(what, read, pause=0.3):
    """What read() gives once two reads a pause apart agree (a window's first geometry can
    change with its first frames)."""
    last = [read()]

    def same():
        time.sleep(pause)
        now = read()
        agreed, last[0] = now is not None and repr(now) == repr(last[0]), now
        return now if agreed else None

    return wait_for(what, same, 10)


def started(case, style="default", notifications=True):
    """The program on a fresh session in the given waybar style (with a notification server or
    without), its eye on the bar."""
    if style != case.desktop.style or notifications != case.desktop.notifications_shown:
        case.desktop.close()
        case.desktop = SwayDesktop(case.work, case.artifacts, host=case.desktop.host, style=style,
                                   build_dir=case.desktop.build_dir, notifications=notifications)
    case.welcome_done()
    program = case.start()
    program.wait_log(r"menu exported to the tray host", 10)
    case.icon()
    return program


def icon_ratio(case):
    """The eye's contrast on the tray behind it: the stroke pixel that stands out most from
    the tray's colour (the margin around the drawn item)."""
    icon = case.icon()
    screen = still(case)
    behind = screen.rgb(icon.x, icon.y)
    return max(contrast(screen.rgb(x, y), behind)
               for y in range(icon.y, icon.y + icon.h) for x in range(icon.x, icon.x + icon.w)), behind


def measure_icon(case, style):
    started(case, style)
    # The host redraws the item a moment after its pixmaps change: measured until it settles.
    last = None
    for _ in range(10):
        ratio, behind = icon_ratio(case)
        if last == (ratio, behind):
            break
        last = (ratio, behind)
        case.desktop.forget_icon()
    case.shot(f"icon-{style}")
    print(f"MEASURE {case.name} icon contrast on waybar's {style} tray (behind {behind}): {ratio:.2f}:1")
    return ratio


def check_looks_like_the_eye(case):
    """What was found on the bar has the closed eye's shape: a lid wider than it is high,
    within one of the tray's icon slots (16 pixels, with the 3 pixels of margin each side)."""
    icon = case.icon()
    check(icon.w > icon.h and icon.w <= 16 + 6 and icon.h <= 16 + 6,
          f"what was found on the bar {icon} is not the closed eye")


def case_bar_icon(case):
    """The eye on waybar's default tray (its blue box) stands out at 3:1 at least."""
    ratio = measure_icon(case, "default")
    check_looks_like_the_eye(case)
    check(ratio >= 3, f"the eye's contrast on waybar's default tray is {ratio:.2f}:1")


def case_bar_icon_clear(case):
    """The eye on a transparent tray (waybar's dark bar behind it) stands out at 3:1 at least."""
    ratio = measure_icon(case, "clear")
    check_looks_like_the_eye(case)
    check(ratio >= 3, f"the eye's contrast on waybar's clear tray is {ratio:.2f}:1")


def open_host_menu(case, program):
    """A right click on the eye: waybar draws the menu the program exports. The entries as the
    program filled them with their rows on the screen (separators left out), and the screen as
    it was before."""
    before = still(case)
    mark = program.mark()
    case.desktop.click(*case.icon().centre, button=3)
    line = program.wait_log(r"sorvanel\.shell: exported menu (.*)", 10, mark)
    entries = [e for e in line.group(1).split("|") if e != "-"]

    def drawn():
        # waybar opens it under the eye, at the bar's right end; a window of the program's
        # elsewhere may repaint meanwhile (as it loses the keyboard to the menu).
        box = changed_box(before, still(case), left=WIDTH // 2)
        rows = text_rows(case.desktop.screen(), box) if box else []
        return (box, rows) if len(rows) == len(entries) else None

    box, rows = wait_for("waybar's menu with a row per entry", drawn, 10)
    return {entry: (box.x + box.w // 3, (top + bottom) // 2) for entry, (top, bottom) in zip(entries, rows)}, before


def desktop_files(case):
    return sorted(os.listdir(case.demo))


def archive_files():
    found = glob.glob(os.path.join(os.environ["HOME"], "Documents", "Desktop", "**", "*"), recursive=True)
    return sorted(os.path.basename(p) for p in found if os.path.isfile(p))


def tidy_from_menu(case, program):
    rows, before = open_host_menu(case, program)
    check("Tidy Desktop Now" in rows, f"no Tidy Desktop Now in waybar's menu: {sorted(rows)}")
    case.shot("menu")
    case.desktop.click(*rows["Tidy Desktop Now"])
    wait_for("the desktop to be cleared", lambda: not desktop_files(case), 15)
    wait_for("the files in the archive", lambda: archive_files() == case.sample_files, 15)
    return before


def case_bar_menu_tidy(case):
    """waybar's menu of the eye lists the program's entries; Tidy Desktop Now there moves the
    desktop's files into the archive."""
    case.sample_files = desktop_files(case)
    program = started(case)
    tidy_from_menu(case, program)
    check(program.running(), "the program ended after the menu's entry")


def case_bar_toast(case):
    """The toast that follows a tidy lies wholly on the screen and not under the bar: the
    program's own window through XWayland; as a Wayland client, which cannot place its windows,
    the desktop's notification (mako's) with the toast's title."""
    case.sample_files = desktop_files(case)
    program = started(case)
    mark = program.mark()
    # The menu is gone once an entry is chosen: what then stands apart from the screen as it was
    # before the menu is the toast.
    before = tidy_from_menu(case, program)
    still(case)
    # Read quickly: the toast goes again after a few seconds.
    wait_for("the toast", lambda: changed_box(before, case.desktop.screen()), 10)
    toast = settled("the toast's place", lambda: changed_box(before, case.desktop.screen()), pause=0.1)
    case.shot("toast")
    print(f"MEASURE {case.name} toast at {toast.x},{toast.y} {toast.w}x{toast.h}")
    shown = case.desktop.notifications()
    if case.desktop.mode == "wayland":
        program.wait_log(r"toast sent as a notification: Desktop cleaned", 10, mark)
        check(shown == ["Desktop cleaned"], f"mako shows {shown}, not the toast's notification")
        check(not case.desktop.program_windows(), f"a window of the program's besides the notification: "
              f"{case.desktop.program_windows()}")
    else:
        check(not shown, f"the toast went to mako as well: {shown}")
    check(toast.y >= BAR_HEIGHT, f"the toast {toast} lies under the bar (0,0 {WIDTH}x{BAR_HEIGHT})")
    check(toast.x + toast.w <= WIDTH and toast.y + toast.h <= HEIGHT, f"the toast {toast} runs off the screen")


def open_settings(case, program):
    """Settings… in waybar's menu; sway's window for the settings once it settles."""
    rows, _ = open_host_menu(case, program)
    entry = next((e for e in rows if e.startswith("Settings")), None)
    check(entry, f"no Settings entry in waybar's menu: {sorted(rows)}")
    case.desktop.click(*rows[entry])

    def settings():
        return next((w for w in case.desktop.program_windows() if w.name == "Sorvanel Settings"), None)

    wait_for("the settings window", settings, 10)
    return settled("the settings window's geometry", settings)


def case_bar_toast_unserved(case):
    """Where the desktop shows no notifications (no server), the toast shows in the program's
    own window, on the screen and not under the bar, and leaves the keyboard where it was."""
    case.sample_files = desktop_files(case)
    program = started(case, notifications=False)
    settings = open_settings(case, program)
    # Out of the way of waybar's menu, whose drawing the case reads, as a user would put it.
    case.desktop.run("swaymsg", f"[con_id={settings.id}] move position 0 {BAR_HEIGHT + 10}")
    settings = settled("the settings window on the left", lambda: next(
        (w for w in case.desktop.program_windows() if w.id == settings.id and w.x + w.w < WIDTH // 2), None))
    focused = wait_for("the settings window to have the keyboard",
                       lambda: [w for w in case.desktop.tree_windows(focused_only=True) if w.id == settings.id], 10)
    mark = program.mark()
    before = tidy_from_menu(case, program)
    program.wait_log(r"no desktop notification \(.*\): the toast shows its own window", 10, mark)

    def toast():
        return next((w for w in case.desktop.program_windows() if w.name == "Sorvanel notice"), None)

    wait_for("the toast's window", toast, 10)
    window = settled("the toast's place", toast, pause=0.1)

    def drawn():
        # What changed right of the settings window and below the bar: the toast's drawing,
        # a moment after sway lists its window.
        box = changed_box(before, case.desktop.screen(), top=BAR_HEIGHT, left=settings.x + settings.w + 4)
        return box if box and window.x <= box.x and box.x + box.w <= window.x + window.w + 2 else None

    case.desktop.move(*REST)
    wait_for("the toast drawn in its window", drawn, 10)
    case.shot("toast")
    print(f"MEASURE {case.name} toast window at {window.x},{window.y} {window.w}x{window.h}")
    now = case.desktop.tree_windows(focused_only=True)
    check([w.id for w in now] == [focused[0].id], f"the keyboard went to {now}, not staying with {focused}")
    check(window.y >= BAR_HEIGHT, f"the toast {window} lies under the bar (0,0 {WIDTH}x{BAR_HEIGHT})")
    check(window.x >= 0 and window.x + window.w <= WIDTH and window.y + window.h <= HEIGHT,
          f"the toast {window} runs off the screen")


def inhibitors(case):
    return case.desktop.run("systemd-inhibit", "--list", "--no-pager").stdout


def case_bar_awake(case):
    """A middle click on the eye (waybar's secondary activation) turns Keep Awake on, which
    logind lists; a second one turns it off."""
    program = started(case)
    check(KEEP_AWAKE_LOCK not in inhibitors(case), "a lock before Keep Awake was asked for")
    mark = program.mark()
    case.desktop.click(*case.icon().centre, button=2)
    wait_for("the lock in logind", lambda: KEEP_AWAKE_LOCK in inhibitors(case), 10)
    program.wait_log(r"tooltip Sorvanel: keeping your Mac awake", 10, mark)
    check(program.find(r"panel shown", mark) is None, "the middle click opened the panel")
    # A second click within GTK's double-click time comes to the item twice more from waybar.
    still(case)
    time.sleep(0.4)
    case.desktop.click(*case.icon().centre, button=2)
    wait_for("the lock to go", lambda: KEEP_AWAKE_LOCK not in inhibitors(case), 10)


def open_panel(case, program):
    """A left click on the eye; the panel as it shows on the screen: sway's window for it where
    it is one (a Wayland client), else what changed on the screen (XWayland's popup)."""
    before = still(case)
    mark = program.mark()
    case.desktop.click(*case.icon().centre)
    program.wait_log(r"panel shown at", 10, mark)

    def shown():
        for window in case.desktop.program_windows():
            if window.w == PANEL_WIDTH:
                return window
        box = changed_box(before, still(case), top=BAR_HEIGHT)
        return box if box and box.w >= PANEL_WIDTH - 8 and box.h > 200 else None

    wait_for("the panel on the screen", shown, 10)
    panel = settled("the panel's place", shown)  # after the fade-in
    case.shot("panel")
    print(f"MEASURE {case.name} panel at {panel.x},{panel.y} {panel.w}x{panel.h} for the eye at {case.icon()}")
    return panel, before


def case_bar_panel_clear(case):
    """The panel opened from the eye lies wholly on the screen and clear of the bar, wherever
    the compositor put it."""
    program = started(case)
    panel, _ = open_panel(case, program)
    check(panel.y >= BAR_HEIGHT, f"the panel {panel} covers the bar")
    check(panel.x >= 0 and panel.x + panel.w <= WIDTH and panel.y + panel.h <= HEIGHT,
          f"the panel {panel} runs off the screen")


def case_bar_panel_place(case):
    """The panel opened from the eye hangs from the bar under the eye, clear of the bar (on
    native Wayland only where the program can place its own surface)."""
    program = started(case)
    icon = case.icon()
    panel, _ = open_panel(case, program)
    check(panel.y >= BAR_HEIGHT, f"the panel {panel} covers the bar")
    check(panel.y <= BAR_HEIGHT + 16, f"the panel {panel} does not hang from the bar")
    check(panel.x <= icon.centre[0] <= panel.x + panel.w or panel.x + panel.w >= WIDTH - 8,
          f"the panel {panel} is not under the eye {icon}")


def case_bar_panel_closes(case):
    """A click on the desktop away from the open panel closes it; the eye opens it again."""
    program = started(case)
    panel, before = open_panel(case, program)
    spot = (40, HEIGHT - 120)
    check(not (panel.x <= spot[0] < panel.x + panel.w and panel.y <= spot[1] < panel.y + panel.h),
          f"the panel {panel} covers the spot to click on")
    mark = program.mark()
    case.desktop.click(*spot)
    wait_for("the panel to close", lambda: program.find(r"panel closed", mark), 10)
    wait_for("the panel to leave the screen", lambda: changed_box(before, still(case), top=BAR_HEIGHT) is None, 10)
    open_panel(case, program)


def case_bar_panel_escape(case):
    """The panel opened from the eye has the keyboard: sway gives it the focus, and Escape
    closes it."""
    program = started(case)
    panel, before = open_panel(case, program)
    focused = case.desktop.tree_windows(focused_only=True)
    check(focused and "sorvanel" in focused[0].cls.lower() and focused[0].w == panel.w,
          f"sway gives the keyboard to {focused}, not to the panel {panel}")
    mark = program.mark()
    case.desktop.keys("Escape")
    wait_for("the panel to close", lambda: program.find(r"panel closed", mark), 10)
    wait_for("the panel to leave the screen", lambda: changed_box(before, still(case), top=BAR_HEIGHT) is None, 10)


def case_bar_settings(case):
    """Settings… in waybar's menu opens the settings window wholly on the screen, clear of the
    bar."""
    program = started(case)
    window = open_settings(case, program)
    case.shot("settings")
    print(f"MEASURE {case.name} settings window at {window.x},{window.y} {window.w}x{window.h}")
    check(window.y >= BAR_HEIGHT and window.y + window.h <= HEIGHT and window.x >= 0 and window.x + window.w <= WIDTH,
          f"the settings window {window} does not fit the screen below the bar")


CASES = {
    "bar_icon": case_bar_icon,
    "bar_icon_clear": case_bar_icon_clear,
    "bar_menu_tidy": case_bar_menu_tidy,
    "bar_toast": case_bar_toast,
    "bar_toast_unserved": case_bar_toast_unserved,
    "bar_awake": case_bar_awake,
    "bar_panel_clear": case_bar_panel_clear,
    "bar_panel_place": case_bar_panel_place,
    "bar_panel_closes": case_bar_panel_closes,
    "bar_panel_escape": case_bar_panel_escape,
    "bar_settings": case_bar_settings,
}
