# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader reads of the real program: its AT-SPI tree, read with pyatspi from the
accessibility bus that scripts/testenv --a11y starts. The program is started with
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, as it would run under a screen reader."""

from desktop import Failure, check, wait_for

# Deep enough for the settings' scroll area; a list's rows are read as its children.
MAX_DEPTH = 40



def atspi():
    import pyatspi
    return pyatspi


def screen_reader_on(case):
    """Programs started from now on expose their tree, as under a screen reader."""
    case.desktop.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"


def application(program):
    """The program's application object on the accessibility bus, found by its process."""
    pyatspi = atspi()
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == program.process.pid:
                return app
        except Exception:
            continue
    return None


def described(obj):
    return f"{obj.getRoleName()} {obj.name!r}"


def walk(obj, depth=0):
    """Every object under obj, depth first, obj included."""
    if obj is None or depth > MAX_DEPTH:
        return
    yield obj
    try:
        obj.clearCache()
        children = list(obj)
    except Exception:
        return
    for child in children:
        yield from walk(child, depth + 1)


def states(obj):
    obj.clearCache()
    return obj.getState()


def focusable_objects(root):
    pyatspi = atspi()
    named, unnamed = [], []
    for obj in walk(root):
        if states(obj).contains(pyatspi.STATE_FOCUSABLE) and obj.getRole() != pyatspi.ROLE_LIST_ITEM:
            (named if obj.name.strip() else unnamed).append(described(obj))
    return named, unnamed


def count_focusable(root, what):
    """Prints and returns the named and unnamed focusable objects under root. The rows of a
    list are its content, not stops of their own: left out."""
    named, unnamed = focusable_objects(root)
    print(f"{what}: {len(named)} named, {len(unnamed)} unnamed focusable objects")
    for line in named:
        print(f"  named   {line}")
    for line in unnamed:
        print(f"  UNNAMED {line}")
    return named, unnamed


def windows(app):
    app.clearCache()
    return [child for child in app if child is not None]


def window_named(app, name):
    for window in windows(app):
        if window.name == name:
            return window
    return None


def check_frame(window):
    pyatspi = atspi()
    check(window.getRole() == pyatspi.ROLE_FRAME, f"{described(window)} is not listed as a frame")


def focused(root):
    pyatspi = atspi()
    for obj in walk(root):
        if obj.getRole() != pyatspi.ROLE_LIST_ITEM and states(obj).contains(pyatspi.STATE_FOCUSED):
            return obj
    return None


def tab_to(case, root, wanted, role=None, presses=40):
    """Presses Tab until the focused object under root is named `wanted` (and has `role`);
    returns it and the objects passed."""
    passed = []
    pyatspi = atspi()

    def where(obj):
        if obj is None:
            return None
        box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return described(obj), box.x, box.y, box.width, box.height

    def moved():
        obj = focused(root)
        return obj if obj is not None and where(obj) != before else None

    before = where(focused(root))
    for _ in range(presses):
        case.desktop.keys("Tab")
        # The program takes the key a moment after the X server: read on once focus has moved.
        obj = wait_for("the focus to move on Tab", moved, 5)
        before = where(obj)
        passed.append(described(obj))
        if obj is not None and obj.name == wanted and role in (None, obj.getRole()):
            return obj, passed
    raise Failure(f"Tab never reached {wanted!r}; it passed {passed}")


def focus_window(case, title):
    window = wait_for(f"the window {title!r}", lambda: case.window_named(title), 10)
    # No window manager runs: the keyboard goes where the X server's focus is.
    case.desktop.run("xdotool", "windowfocus", "--sync", window.id)
    return window


def start_read(case, *args):
    screen_reader_on(case)
    program = case.start(*args)
    app = wait_for("the program on the accessibility bus", lambda: application(program), 20)
    return program, app


def case_a11y_settings(case):
    """The settings window and the panel's preview as a screen reader reads them: listed as
    frames named as their titles, every focusable object named; Tab reaches "Group by" and
    the duration pills, Space ticks a keep-list row."""
    pyatspi = atspi()
    case.welcome_done()
    program, app = start_read(case, "--preview", "--expand-keep")
    settings = wait_for("the settings window", lambda: window_named(app, "Sorvanel Settings"), 10)
    panel = wait_for("the panel's window", lambda: window_named(app, "Sorvanel Panel Preview"), 10)
    print("windows:", [described(w) for w in windows(app)])
    _, settings_unnamed = count_focusable(settings, "settings")
    _, panel_unnamed = count_focusable(panel, "panel")
    check_frame(settings)
    check_frame(panel)
    check(not settings_unnamed, f"unnamed focusable objects in the settings: {settings_unnamed}")
    check(not panel_unnamed, f"unnamed focusable objects in the panel: {panel_unnamed}")

    focus_window(case, "Sorvanel Settings")
    picker, passed = tab_to(case, settings, "Group by")
    print("settings Tab order:", passed)
    check(picker.getRole() == pyatspi.ROLE_PAGE_TAB_LIST, f"Group by is read as {described(picker)}")
    chosen = [pill.name for pill in picker if states(pill).contains(pyatspi.STATE_CHECKED)]
    check(chosen == ["Day"], f"the Group by pills checked: {chosen}")
    for obj in walk(settings):
        if obj.getRole() == pyatspi.ROLE_COMBO_BOX:
            value = obj.queryText().getText(0, -1)
            print(f"{described(obj)} reads {value!r}")
            check(value, f"{described(obj)} has no value")

    focus_window(case, "Sorvanel Panel Preview")
    pills, passed = tab_to(case, panel, "Keep awake for")
    print("panel Tab order:", passed)
    labels = [child.name for child in pills]
    check(labels[0] == "5 minutes" and labels[-1] == "Until turned off", f"the duration pills read {labels}")

    keep, passed = tab_to(case, panel, "Keep on desktop", pyatspi.ROLE_LIST)
    print("panel Tab order on:", passed)
    row = wait_for("the keep list's first row", lambda: next(iter(keep), None), 5)
    check(not states(row).contains(pyatspi.STATE_CHECKED), f"{described(row)} is ticked before Space")
    case.desktop.keys("space")
    wait_for("Space to tick the first row", lambda: states(row).contains(pyatspi.STATE_CHECKED), 5)
    check(program.stop() == 0, "the program did not end cleanly")


def case_a11y_panel(case):
    """The panel opened from the tray as a screen reader reads it: a window of the program
    listed as a frame (or dialog) named "Sorvanel", every focusable object in it named, the
    duration pills among them."""
    pyatspi = atspi()
    case.welcome_done()
    program, app = start_read(case)
    mark = program.mark()
    case.desktop.click(*case.icon().centre)
    program.wait_log(r"panel shown at", 10, mark)
    wait_for("the panel", case.panel, 10)
    try:
        panel = wait_for("the panel on the accessibility bus", lambda: window_named(app, "Sorvanel"), 10)
    finally:
        print("windows:", [described(w) for w in windows(app)])
    check(panel.getRole() in (pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG), f"{described(panel)} is not a frame or dialog")
    named, unnamed = count_focusable(panel, "panel")
    check(not unnamed, f"unnamed focusable objects in the panel: {unnamed}")
    check(any(line == "page tab list 'Keep awake for'" for line in named), "no duration pills in the panel")
    check(program.stop() == 0, "the program did not end cleanly")


CASES = {
    "a11y_settings": case_a11y_settings,
    "a11y_panel": case_a11y_panel,
}
