/*
 * Defines the shell's log category, with debug messages off by default.
 */
#include "ShellLog.h"

Q_LOGGING_CATEGORY(shellLog, "sorvanel.shell", QtInfoMsg)
