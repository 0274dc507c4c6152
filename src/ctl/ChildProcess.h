// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// Runs a command as a child of this process, with no shell in between, and waits for it.
// Meanwhile SIGINT and SIGQUIT (which the terminal sends the child too) are ignored here,
// and SIGTERM and SIGHUP are passed on to the child, as shells and `env` do.
namespace ChildProcess {

// The child's exit status, or 128 + the signal that ended it, as a shell reports it; 127
// when the command was not found and 126 when it could not be started (the reason is
// written to standard error).
int run(const QStringList& command);

} // namespace ChildProcess
