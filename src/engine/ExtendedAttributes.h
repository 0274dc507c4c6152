// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// Extended attributes: the tags, origins and checksums that applications keep beside a
// file's content (the user namespace), and the access lists, security labels and
// capabilities that the system keeps (system, security and trusted).
namespace ExtendedAttributes {

// An item whose attributes are read or written: open as `fd`, or, for a symbolic link,
// which cannot be opened, the entry `name` of the folder open as `dir`.
struct Item {
    int fd = -1;
    int dir = -1;
    const char* name = nullptr;
};

// Copies every attribute of `from` that this process can read onto `to`. An attribute
// the destination refuses (a file system without attributes or without that namespace,
// a namespace this process may not write, a value too large for it) does not make the
// copy fail: "name (reason)" goes into `notKept`. Returns 0, or an errno value when the
// source cannot be read or the destination is out of space.
int copy(const Item& from, const Item& to, QStringList& notKept);

// True unless a user attribute of `source` has another value in `copy`. A user attribute
// missing from the copy is accepted: its file system may have refused it when the copy was
// made, which was logged then. The other namespaces are the system's view of each file
// (a label given by the destination, an inherited access list) and are not compared.
bool userValuesAgree(int source, int copy);

} // namespace ExtendedAttributes
