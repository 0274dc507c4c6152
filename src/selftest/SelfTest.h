// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The built-in acceptance run of the tidy engine and of Keep Awake's power inhibition,
// started with `--self-test <scratch folder>`.
namespace SelfTest {

// Runs every check in a new folder it makes inside the scratch folder (made when missing)
// and removes at the end, leaving everything else there as it was; prints one line per
// check and returns whether all passed.
bool run(const QString& scratch);

// True when the system's list of inhibitors mentions this program's inhibition.
bool systemListsUs();

} // namespace SelfTest
