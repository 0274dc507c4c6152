#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts `sorvanel` where there is no display to show it on: it must say so in one line and
# exit with 1 (Qt alone aborts with a core dump), while the modes that need no display still
# work there, and a platform asked for by name (offscreen) still counts as a display.
#   check-no-display.sh SORVANEL
set -uo pipefail
program=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/no-display.XXXXXX")
trap 'rm -rf "$work"' EXIT

# An X display number that nothing serves: neither its socket file nor its abstract socket.
dead=417
while [[ -e /tmp/.X11-unix/X$dead ]] || grep -q "@/tmp/.X11-unix/X$dead\$" /proc/net/unix; do
    ((dead++))
done

# Runs the program with no display variables but the given ones.
bare() { timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "$@"; }

# The Wayland part of the line shows only where Qt tried its Wayland plugin: Qt 6.8 does with
# WAYLAND_DISPLAY set, when the plugin (qt6-wayland) is installed.
wayland_too="; could not connect to the Wayland display \"wayland-$dead\""

refused() { # name reason [VARIABLE=value...]
    local name=$1 reason=$2 status
    shift 2
    bare "$@" "$program" >"$work/out" 2>"$work/err"
    status=$?
    ((status == 1)) || fail "$name: exit status $status, expected 1; it said: $(cat "$work/err")"
    [[ ! -s $work/out ]] || fail "$name: wrote to standard output: $(cat "$work/out")"
    local said expected="Sorvanel: no display to show the tray icon on ($reason)"
    said=$(cat "$work/err")
    [[ $said == "$expected" || ($* == *WAYLAND_DISPLAY=* && $said == "${expected%)}$wayland_too)") ]] ||
        fail "$name: expected the one line '$expected', got: $said"
    echo "ok: $name"
}

refused "no display at all" "neither DISPLAY nor WAYLAND_DISPLAY is set"
refused "the X11 platform by name, no display" "neither DISPLAY nor WAYLAND_DISPLAY is set" QT_QPA_PLATFORM=xcb
refused "an X display nobody serves" "could not connect to the X display \":$dead\"" DISPLAY=:$dead
refused "the same on a Wayland session" "could not connect to the X display \":$dead\"" DISPLAY=:$dead \
    XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-$dead
refused "a Wayland display but no X display" "DISPLAY is not set" WAYLAND_DISPLAY=wayland-$dead

# Wayland by name: the Wayland line where the plugin is installed; where it is not, Qt's own
# words for a missing plugin, and still status 1 rather than an abort.
bare QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-$dead "$program" >"$work/out" 2>"$work/err"
status=$?
if grep -q 'Could not find the Qt platform plugin "wayland"' "$work/err"; then
    ((status == 1)) || fail "no Wayland plugin: exit status $status, expected 1: $(cat "$work/err")"
    ! grep -q 'no display' "$work/err" || fail "no Wayland plugin: blamed the display: $(cat "$work/err")"
    echo "ok: the Wayland platform by name, its plugin not installed"
else
    refused "the Wayland platform by name, a Wayland display nobody serves" \
        "could not connect to the Wayland display \"wayland-$dead\"" QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-$dead
fi

# A platform plugin that does not exist is no display fault: Qt says so, and the program ends
# with 1 rather than a core dump.
bare QT_QPA_PLATFORM=no-such-platform DISPLAY=:$dead "$program" >"$work/out" 2>"$work/err"
status=$?
((status == 1)) || fail "an unknown platform: exit status $status, expected 1: $(cat "$work/err")"
grep -q 'Could not find the Qt platform plugin "no-such-platform"' "$work/err" && ! grep -q 'no display' "$work/err" ||
    fail "an unknown platform: $(cat "$work/err")"
echo "ok: an unknown platform plugin"

# What needs no display works without one.
help=$(bare "$program" --help 2>&1) || fail "--help failed: $help"
[[ $help == Usage:* ]] || fail "--help printed: $help"
version=$(bare "$program" --version 2>&1) || fail "--version failed: $version"
[[ $version =~ ^sorvanel\ [0-9] ]] || fail "--version printed: $version"
selftest=$(bare "$program" --self-test "$work/scratch" 2>&1) || fail "--self-test failed: $selftest"
[[ $(tail -n 1 <<<"$selftest") == "Self-test passed" ]] || fail "--self-test printed: $selftest"
echo "ok: --help, --version and --self-test without a display"

# The offscreen platform asked for by name is a display: the program starts and quits on SIGTERM.
mkdir -p "$work/desk"
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES=sorvanel.shell.debug=true "$program" \
    --demo-desktop "$work/desk" >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 300); do
    grep -q 'sorvanel.shell: launched' "$work/err" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
grep -q 'sorvanel.shell: launched' "$work/err" || { kill "$pid" 2>/dev/null; fail "offscreen: did not launch: $(cat "$work/err")"; }
kill -TERM "$pid"
wait "$pid"
status=$?
((status == 0)) || fail "offscreen: exit status $status after SIGTERM: $(cat "$work/err")"
! grep -q 'no display' "$work/err" || fail "offscreen: $(cat "$work/err")"
echo "ok: offscreen by name counts as a display"
