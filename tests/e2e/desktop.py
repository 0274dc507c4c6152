"""A virtual desktop for the end-to-end checks: Xvfb, the trayer tray host, xdotool for
the mouse and keys, ImageMagick's import for screenshots, and the program under test with
its shell log captured. Everything started here is stopped by close(), also on failure."""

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


class Desktop:
    def __init__(self, work, artifacts, tray=True, size="1280x800"):
        self.work = work
        self.artifacts = artifacts
        self.processes = []
        self.programs = []
        self.display = self._start_xvfb(size)
        self.env = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb")
        self.env.pop("WAYLAND_DISPLAY", None)
        if tray:
            self._start("trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                        "--height", "24", "--SetDockType", "true", "--SetPartialStrut", "true",
                        "--transparent", "false", "--tint", "0xe8e8e8", "--expand", "true")
            wait_for("the tray host", lambda: self.tray_window(), 10)

    def _start(self, *args, **kwargs):
        process = subprocess.Popen(args, env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, **kwargs)
        self.processes.append(process)
        return process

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

    def run(self, *args):
        return subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=30)

    def launch(self, program_args, env=None):
        program = Program(self, program_args, dict(self.env, **(env or {})))
        self.programs.append(program)
        return program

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
        for window in self.windows():
            if window.name == "panel" and window.cls == "trayer":
                return window
        return None

    def program_windows(self):
        return [w for w in self.windows() if w.cls == "Sorvanel"]

    def tray_icon(self):
        """The program's icon docked in the tray: its small window inside trayer's."""
        tray = self.tray_window()
        if not tray:
            return None
        for window in self.program_windows():
            if (window.w <= 64 and window.h <= 64 and tray.x <= window.x < tray.x + tray.w
                    and tray.y <= window.y < tray.y + tray.h):
                return window
        return None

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

    def close(self):
        for program in self.programs:
            try:
                program.stop(5)
            except Exception:
                pass
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
        for process in self.processes:
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
