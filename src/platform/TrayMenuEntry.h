// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// One entry of a menu shown by a tray host, in no toolkit's terms. The label marks its
// access key with "&" ("&&" for an ampersand), as the program's own menus do.
struct TrayMenuEntry {
    int id = 0; // unique in the menu, above 0 (0 is the menu itself)
    QString label;
    bool separator = false;
    bool enabled = true;
    bool visible = true;
    bool checkable = false;
    bool checked = false;
    bool exclusive = false;              // one of a group, shown as a radio button
    QString iconName;                    // from the icon theme; empty for none
    QByteArray iconPng;                  // the icon itself, when it has no name
    std::vector<TrayMenuEntry> children; // a submenu when not empty

    bool operator==(const TrayMenuEntry& other) const = default;
};
