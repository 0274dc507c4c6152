#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Shows Sorvanel on a virtual display and saves screenshots of the panel, the menu and the
settings: what scripts/run does on a machine without a display. Run inside scripts/testenv.
    showcase.py --program build/sorvanel --out FOLDER"""

import argparse
import os
import shutil
import sys
import tempfile
import time

from desktop import Desktop, Failure, wait_for

SAMPLES = ["Screenshot 2026-12-01 at 09.14.22.png", "holiday.jpg", "Invoice 2291.pdf", "notes.txt", "song.mp3"]


def menu_window(desktop):
    # The menu is the program's one window that is neither the panel nor the settings.
    for window in desktop.program_windows():
        if window.name != "Sorvanel Settings" and window.w > 120 and window.h > 200 and window.w != 360:
            return window
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--out", required=True)
    options = parser.parse_args()
    os.makedirs(options.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="sorvanel-showcase-")
    demo = os.path.join(work, "Desktop")
    config = os.path.join(work, "config")
    os.makedirs(demo)
    os.makedirs(os.path.join(config, "Sorvanel"))
    for name in SAMPLES:
        with open(os.path.join(demo, name), "w") as f:
            f.write(name)
    with open(os.path.join(config, "Sorvanel", "Sorvanel.conf"), "w") as f:
        f.write("[General]\nwelcomed=true\n")
    desktop = Desktop(work, options.out)
    saved = []
    try:
        program = desktop.launch([os.path.abspath(options.program), "--demo-desktop", demo],
                                 {"XDG_CONFIG_HOME": config, "QT_LOGGING_RULES": "sorvanel.shell.debug=true"})
        icon = wait_for("the eye in the tray", desktop.tray_icon, 20)
        # The menu first, and the settings through it; the panel last.
        mark = program.mark()
        desktop.click(*icon.centre, button=3)
        program.wait_log(r"sorvanel\.shell: menu ", 10, mark)
        wait_for("the menu window", lambda: menu_window(desktop), 10)
        time.sleep(0.5)
        saved.append(desktop.screenshot("menu"))
        # "Settings…" is the sixth entry that can be chosen while no tidy is recorded.
        desktop.keys(*(["Down"] * 6), "Return")
        program.wait_log(r"settings shown at", 10, mark)
        time.sleep(0.8)
        saved.append(desktop.screenshot("settings"))

        mark = program.mark()
        desktop.click(*icon.centre)
        program.wait_log(r"panel shown at", 10, mark)
        time.sleep(0.8)
        saved.append(desktop.screenshot("panel"))
    except Failure as error:
        print(f"showcase: {error}", file=sys.stderr)
        return 1
    finally:
        desktop.close()
        shutil.rmtree(work, ignore_errors=True)
    print("Screenshots of Sorvanel on a virtual display:")
    for path in saved:
        print(f"  {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
