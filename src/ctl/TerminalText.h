// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace TerminalText {

// `text` with every control character (C0, DEL, C1) as an escape, so that a name cannot move
// the cursor, retitle the terminal or end a line: \t, \n and \r, else \xHH or, for C1,
// \u00HH. With `backslashes`, a backslash is doubled too, so that the escapes read back
// unambiguously.
QString escaped(const QString& text, bool backslashes);

} // namespace TerminalText
