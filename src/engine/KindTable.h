// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLatin1String>
#include <QList>
#include <QMimeType>
#include <QString>
#include <QStringList>

// Maps content types (from the shared MIME-info database) to the kind folders. MIME types
// have no common parent for "archive", "source code" or "office document", and some
// inheritance points the wrong way for us, so the table names the types one by one.
namespace KindTable {

struct Rule {
    QLatin1String kind;
    // A MIME type, or a family: "image/*" is every image type, a trailing "*" any name
    // that starts with what comes before it.
    QLatin1String type;
    // Whether types that inherit from `type` count too. Only where every descendant
    // in the database really is of this kind.
    bool inherited;
    // The type's name in shared-mime-info before 2.4 renamed it, or empty. Each database
    // answers with its own name, so both match.
    QLatin1String formerly;
};

// The rules in the order of the kind tests; the first that matches decides.
const QList<Rule>& rules();

// The kind of `type`, or an empty string when no rule matches.
QString kindOf(const QMimeType& type);
// The same for a type known by `name` with these ancestors, as a database reports them.
QString kindOf(const QString& name, const QStringList& ancestors);

} // namespace KindTable
