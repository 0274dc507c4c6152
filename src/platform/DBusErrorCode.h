// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QDBusError;

// A failed D-Bus call as a negative errno value, for log lines that carry a number.
namespace DBusErrorCode {

// -ENOENT when there was nothing to ask, -EACCES when the service refused,
// -ETIMEDOUT when it did not answer, -EIO otherwise.
int of(const QDBusError& error);

} // namespace DBusErrorCode
