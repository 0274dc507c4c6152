#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs `sorvanel --self-test` and checks its output and exit status.
#   check-selftest.sh passes  SORVANEL SCRATCH   all 30 lines marked ✓, "Self-test passed", status 0
#   check-selftest.sh fails   SORVANEL SCRATCH   (no logind, no desktop service) the two inhibitor
#                                                checks fail, "Self-test FAILED", status 1
#   check-selftest.sh refuses SORVANEL           never deletes "/", home, the desktop, documents or
#                                                archive, nor a folder that holds one of them
#   check-selftest.sh demo-refuses SORVANEL      --demo-desktop refuses "/", home, a folder above
#                                                it and one holding the archive, touching nothing
set -uo pipefail
mode=$1 program=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

case "$mode" in
passes | fails)
    scratch=$3
    rm -rf "$scratch" && mkdir -p "$scratch/Desktop" && echo leftover >"$scratch/leftover.txt"
    echo mine >"$scratch/Desktop/notes.txt"
    output=$(timeout 60 "$program" --self-test "$scratch")
    status=$?
    echo "$output"
    ((status != 124)) || fail "the self-test hung"
    # It works in a folder of its own inside the scratch folder, and removes only that.
    [[ $(cd "$scratch" && find . | sort | tr '\n' ' ') == ". ./Desktop ./Desktop/notes.txt ./leftover.txt " ]] ||
        fail "the scratch folder's own items were touched, or the self-test's folder stayed: $(find "$scratch")"
    [[ $(cat "$scratch/leftover.txt") == leftover && $(cat "$scratch/Desktop/notes.txt") == mine ]] ||
        fail "the scratch folder's files changed"
    checks=$(grep -c '^  [✓✗] ' <<<"$output")
    ((checks == 30)) || fail "expected 20 check lines and 10 placement lines, got $checks"
    grep -q '^  ✓ photo.jpg → Images$' <<<"$output" || fail "placement line format"
    if [[ $mode == passes ]]; then
        ((status == 0)) || fail "exit status $status"
        [[ $(tail -n 1 <<<"$output") == "Self-test passed" ]] || fail "last line"
        ! grep -q '✗' <<<"$output" || fail "a check failed"
    else
        ((status == 1)) || fail "exit status $status, expected 1"
        [[ $(tail -n 1 <<<"$output") == "Self-test FAILED" ]] || fail "last line"
        failed=$(grep '^  ✗ ' <<<"$output")
        expected=$'  ✗ keep-awake assertion created\n  ✗ macOS lists the keep-awake assertion'
        [[ "$failed" == "$expected" ]] || fail "expected exactly the two inhibitor checks to fail, got: $failed"
    fi
    ;;
refuses)
    # testenv gives us a throw-away HOME; plant a marker in each precious place. The desktop
    # lies outside home (as the folder settings may put it) and the archive elsewhere again.
    outside=$(dirname "$HOME")/outside
    mkdir -p "$HOME/Documents" "$outside/Desk" "$outside/Store/Archive" "$HOME/.config/Sorvanel"
    printf 'XDG_DESKTOP_DIR="%s"\n' "$outside/Desk" >"$HOME/.config/user-dirs.dirs"
    printf '[General]\narchivePath=%s\n' "$outside/Store/Archive" >"$HOME/.config/Sorvanel/Sorvanel.conf"
    markers=("$HOME/marker" "$outside/Desk/marker" "$HOME/Documents/marker" "$outside/Store/Archive/marker")
    for f in "${markers[@]}"; do echo keep >"$f"; done
    ln -s "$HOME" "$HOME/../home-link" 2>/dev/null || true
    ln -s "$outside/Store" "$HOME/../store-link" 2>/dev/null || true
    for target in / "$HOME" "$HOME/" "$HOME/.." "$outside/Desk" "$HOME/Documents" "$HOME/../home-link" \
        "$HOME/Documents/.." "$outside" "$outside/Store" "$outside/Store/Archive" "$HOME/../store-link"; do
        err=$(timeout 30 "$program" --self-test "$target" 2>&1 >/dev/null)
        status=$?
        ((status == 1)) || fail "--self-test $target exited with $status"
        (($(wc -l <<<"$err") == 1)) || fail "expected one line of explanation for $target, got: $err"
    done
    for f in "${markers[@]}"; do
        [[ -f "$f" ]] || fail "$f was deleted"
    done
    rm -rf "$HOME/../home-link" "$HOME/../store-link" "$outside"
    ;;
demo-refuses)
    mkdir -p "$HOME/Documents/Desktop" "$HOME/.config/Sorvanel"
    printf '[General]\narchivePath=%s\n' "$HOME/Documents/Desktop" >"$HOME/.config/Sorvanel/Sorvanel.conf"
    echo keep >"$HOME/marker" && echo keep >"$HOME/Documents/Desktop/marker"
    for target in / "$HOME" "$HOME/.." "$HOME/Documents" "$HOME/Documents/Desktop"; do
        err=$(timeout 30 "$program" --demo-desktop "$target" 2>&1 >/dev/null)
        status=$?
        ((status == 1)) || fail "--demo-desktop $target exited with $status"
        grep -q "refusing to tidy" <<<"$err" || fail "no explanation for $target: $err"
    done
    [[ -f "$HOME/marker" && -f "$HOME/Documents/Desktop/marker" ]] || fail "a marker was moved"
    ;;
*) fail "unknown mode $mode" ;;
esac
echo "ok: $mode"
