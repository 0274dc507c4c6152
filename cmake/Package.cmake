# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack -G DEB` in the build folder writes sorvanel_<version>_<arch>.deb,
# which installs into /usr. `cmake --install` keeps its own prefix (/usr/local unless told).
set(CPACK_PACKAGE_NAME sorvanel)
set(CPACK_PACKAGE_VENDOR "The Sorvanel developers")
set(CPACK_PACKAGE_CONTACT "The Sorvanel developers <dev@sorvanel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keep the computer awake and tidy the desktop, from the tray")
set(CPACK_PACKAGE_DESCRIPTION
    "Sorvanel lives as an eye in the system tray. Keep Awake holds a power inhibition
so that the computer, and if you like its screen, does not idle to sleep, until
turned off or for a number of minutes. Desktop tidy moves what lies on the
desktop into dated archive folders, never overwriting anything, and can put the
last tidy back. sorvanelctl drives the running program from scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries, Qt's X11 platform plugin among them (it comes with libqt6gui6), from the
# binaries themselves...
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# ...and what the program reaches at run time: the session bus (scripting, the tray's menu on
# hosts that speak D-Bus, the desktop's inhibitors), the MIME database the kinds come from,
# xdg-open behind "Open", and the theme folders the icons go in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "default-dbus-session-bus | dbus-session-bus, hicolor-icon-theme, shared-mime-info, xdg-utils")
# Keep Awake's system level (logind on the system bus) and the self-test's systemd-inhibit;
# the XDG user folders (the desktop); file icons in the keep list; Qt's Wayland plugin, for running
# as a Wayland client.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "dbus, systemd, xdg-user-dirs, adwaita-icon-theme | breeze-icon-theme, qt6-wayland")
# Debian wants the licence beside every package's documentation.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sorvanel RENAME copyright)
include(CPack)
