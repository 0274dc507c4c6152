// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellLog.h"

// Defines the shell's logging category; debug messages are off by default.
Q_LOGGING_CATEGORY(shellLog, "sorvanel.shell", QtInfoMsg)
