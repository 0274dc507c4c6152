// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// What the shell does, step by step, for anyone watching the program from outside (the
// end-to-end tests turn it on with QT_LOGGING_RULES="sorvanel.shell.debug=true").
Q_DECLARE_LOGGING_CATEGORY(shellLog)
