#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the build tree into a scratch folder and checks it: its name,
# its file list, its fields (Depends from the binaries' libraries and what the program runs),
# and the desktop file and metainfo it installs, with the desktop's own validators.
#   check-package.sh BUILD_DIR VERSION SCRATCH
set -uo pipefail
build=$1 version=$2 scratch=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in cpack:cmake dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev appstreamcli:appstream \
    desktop-file-validate:desktop-file-utils file:file; do
    command -v "${tool%%:*}" >/dev/null || fail "${tool%%:*} is missing (Debian package ${tool#*:})"
done

rm -rf "$scratch" && mkdir -p "$scratch" || fail "cannot make $scratch"
(cd "$build" && cpack -G DEB -B "$scratch") >"$scratch/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$scratch/cpack.log")"
deb="$scratch/sorvanel_${version}_$(dpkg --print-architecture).deb"
[[ -f $deb ]] || fail "no $deb; cpack made: $(ls "$scratch")"
echo "ok: $(basename "$deb")"

# Every file the package installs, and nothing else.
expected=(
    /usr/bin/sorvanel
    /usr/bin/sorvanelctl
    /usr/share/applications/org.sorvanel.Sorvanel.desktop
    /usr/share/bash-completion/completions/sorvanelctl
    /usr/share/dbus-1/interfaces/org.sorvanel.Sorvanel.xml
    /usr/share/doc/sorvanel/copyright
    /usr/share/man/man1/sorvanel.1
    /usr/share/man/man1/sorvanelctl.1
    /usr/share/metainfo/org.sorvanel.Sorvanel.metainfo.xml
)
for n in 16 22 24 32 48 64 128 256 512; do
    expected+=("/usr/share/icons/hicolor/${n}x$n/apps/sorvanel.png")
done
for eye in open closed; do
    expected+=("/usr/share/icons/hicolor/symbolic/apps/sorvanel-eye-$eye-symbolic.svg")
done
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[[ $files == "$wanted" ]] || fail "file list differs (< in the package, > expected):
$(diff <(echo "$files") <(echo "$wanted"))"
echo "ok: the file list"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == sorvanel && $(field Version) == "$version" ]] || fail "name and version: $(field Package) $(field Version)"
[[ $(field Architecture) == $(dpkg --print-architecture) ]] || fail "architecture $(field Architecture)"
[[ $(field Maintainer) == *@* && -n $(field Section) && -n $(field Description) ]] ||
    fail "maintainer, section or description missing: $(dpkg-deb -f "$deb")"
depends=$(field Depends)
# From the binaries' libraries (dpkg-shlibdeps), Qt's GUI library bringing the X11 plugin...
for library in 'libc6 ' 'libqt6core6' 'libqt6gui6 ' 'libqt6widgets6 ' 'libqt6dbus6 ' 'libqt6network6 '; do
    [[ "$depends, " == *"$library"* ]] || fail "Depends lacks ${library% }: $depends"
done
# ...and what the program calls at run time.
for wanted in 'default-dbus-session-bus | dbus-session-bus' shared-mime-info xdg-utils hicolor-icon-theme; do
    [[ $depends == *"$wanted"* ]] || fail "Depends lacks $wanted: $depends"
done
echo "ok: the fields (Depends: $depends)"

root="$scratch/root"
dpkg-deb -x "$deb" "$root" || fail "cannot unpack $deb"
for program in sorvanel sorvanelctl; do
    kind=$(file -b "$root/usr/bin/$program")
    [[ $kind == ELF*executable* && $kind != *"not stripped"* ]] || fail "$program: $kind"
done
desktop="$root/usr/share/applications/org.sorvanel.Sorvanel.desktop"
metainfo="$root/usr/share/metainfo/org.sorvanel.Sorvanel.metainfo.xml"
said=$(desktop-file-validate "$desktop" 2>&1) && [[ -z $said ]] || fail "desktop-file-validate: $said"
said=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $said"
# The metainfo against what lies beside it: the desktop file it launches.
said=$(appstreamcli validate-tree --no-net "$root" 2>&1) || fail "appstreamcli validate-tree: $said"
# What they name is there.
grep -qx 'Exec=sorvanel' "$desktop" && grep -qx 'Icon=sorvanel' "$desktop" || fail "Exec or Icon: $(cat "$desktop")"
grep -q '<id>org.sorvanel.Sorvanel</id>' "$metainfo" &&
    grep -q '<launchable type="desktop-id">org.sorvanel.Sorvanel.desktop</launchable>' "$metainfo" ||
    fail "the metainfo's id or launchable is not org.sorvanel.Sorvanel"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
echo "ok: desktop-file-validate and appstreamcli validate"
rm -rf "$scratch"
