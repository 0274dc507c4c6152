// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMimeType>
#include <QString>

#include <optional>

// The content type the shared MIME-info database gives a file name, from the name alone;
// nothing for a name it knows nothing about. Safe from any thread.
namespace TypeByName {

std::optional<QMimeType> lookup(const QString& name);

} // namespace TypeByName
