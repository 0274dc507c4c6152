// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a folder listing says an entry is, without reading the entry itself. Some file
// systems do not say: `unknown`.
enum class EntryType { unknown, file, folder, link, other };
