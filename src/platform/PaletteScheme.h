// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// True when the application palette is a dark one (light text on a dark window): the
// desktop's scheme when nothing better says so.
bool paletteIsDark();
