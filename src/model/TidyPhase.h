// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the tidy control stands: at rest, moving items, or just finished.
enum class TidyPhase { idle, working, done };
