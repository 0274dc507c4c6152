// SPDX-License-Identifier: GPL-3.0-or-later
#include "TypeByName.h"

#include <QHash>
#include <QMimeDatabase>
#include <QMutex>
#include <QStringMatcher>

#include <vector>

namespace {

bool isWildcard(QChar c) {
    return c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[');
}

bool sameLetter(QChar a, QChar b) {
    if (a == b)
        return true;
    if (a.unicode() < 128 && b.unicode() < 128)
        return (a.unicode() | 0x20) == (b.unicode() | 0x20) && QChar(a.unicode() | 0x20).isLower();
    return a.toCaseFolded() == b.toCaseFolded();
}

// `[...]` at `p` (just after the bracket): whether `c` is in the set, and where the set
// ends. A set that never closes is a plain "[".
bool inSet(const QString& pattern, qsizetype& p, QChar c, bool* closed) {
    qsizetype i = p;
    const bool negated =
        i < pattern.size() && (pattern[i] == QLatin1Char('!') || pattern[i] == QLatin1Char('^'));
    if (negated)
        ++i;
    bool found = false;
    bool first = true;
    for (; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1Char(']') && !first) {
            *closed = true;
            p = i + 1;
            return found != negated;
        }
        first = false;
        if (i + 2 < pattern.size() && pattern[i + 1] == QLatin1Char('-') &&
            pattern[i + 2] != QLatin1Char(']')) {
            const char16_t low = pattern[i].toCaseFolded().unicode();
            const char16_t high = pattern[i + 2].toCaseFolded().unicode();
            const char16_t folded = c.toCaseFolded().unicode();
            found = found || (low <= folded && folded <= high) || (pattern[i] <= c && c <= pattern[i + 2]);
            i += 2;
        } else if (sameLetter(pattern[i], c)) {
            found = true;
        }
    }
    *closed = false;
    return false;
}

// Shell-style wildcard match ("*", "?", "[...]") of the whole name, ignoring case. Never
// stricter than the database, which matches some patterns with case.
bool globMatches(const QString& pattern, const QString& name) {
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starP = -1;
    qsizetype starN = 0;
    while (n < name.size()) {
        if (p < pattern.size()) {
            const QChar c = pattern[p];
            if (c == QLatin1Char('*')) {
                starP = ++p;
                starN = n;
                continue;
            }
            if (c == QLatin1Char('?')) {
                ++p;
                ++n;
                continue;
            }
            if (c == QLatin1Char('[')) {
                qsizetype after = p + 1;
                bool closed = false;
                const bool member = inSet(pattern, after, name[n], &closed);
                if (closed && member) {
                    p = after;
                    ++n;
                    continue;
                }
                if (!closed && name[n] == QLatin1Char('[')) {
                    ++p;
                    ++n;
                    continue;
                }
            } else if (sameLetter(c, name[n])) {
                ++p;
                ++n;
                continue;
            }
        }
        if (starP < 0)
            return false;
        p = starP;
        n = ++starN;
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

// One of the database's patterns that is more than "*.ext" ("README*", "makefile",
// "*.[1-9]"), and which part of a name decides whether it matches.
struct SpecialGlob {
    enum class Reads { head, tail, whole };
    QString pattern;
    Reads reads = Reads::whole;
    qsizetype length = 0; // of the literal text at the head or the tail
    bool literal = false; // no wildcard at all
    char16_t first = 0;   // the first letter, case folded, when it is no wildcard
    QString needle;       // the longest run of plain letters, which a match contains
    QStringMatcher finder;
    QString last; // the pattern's last letter or "[...]" set; empty after a "*" or "?"

    explicit SpecialGlob(const QString& glob)
        : pattern(glob) {
        if (!glob.isEmpty() && !isWildcard(glob[0]))
            first = glob[0].toCaseFolded().unicode();
        // Runs between wildcards; a "[...]" set counts as a wildcard up to its "]".
        QString run;
        for (qsizetype i = 0; i <= glob.size(); ++i) {
            if (i == glob.size() || isWildcard(glob[i])) {
                if (run.size() > needle.size())
                    needle = run;
                run.clear();
                if (i < glob.size() && glob[i] == QLatin1Char('[')) {
                    const qsizetype close = glob.indexOf(QLatin1Char(']'), i + 2);
                    if (close < 0)
                        break; // an unclosed set: keep what was found before it
                    if (close == glob.size() - 1)
                        last = glob.mid(i);
                    i = close;
                }
            } else {
                run.append(glob[i]);
            }
        }
        finder = QStringMatcher(needle, Qt::CaseInsensitive);
        if (!glob.isEmpty() && !isWildcard(glob.back()) && !glob.endsWith(QLatin1Char(']')))
            last = glob.right(1);
        const qsizetype wildcards = std::count_if(glob.begin(), glob.end(), isWildcard);
        literal = wildcards == 0;
        if (wildcards == 1 && glob.endsWith(QLatin1Char('*'))) {
            reads = Reads::head;
            length = glob.size() - 1;
        } else if (wildcards == 1 && glob.startsWith(QLatin1Char('*'))) {
            reads = Reads::tail;
            length = glob.size() - 1;
        }
    }

    // False for many names that cannot match, at little cost; true for every one that can.
    bool mayMatch(const QString& name, char16_t nameFirst) const {
        if (first != 0 && first != nameFirst)
            return false;
        if (name.isEmpty())
            return pattern.isEmpty() || pattern == QLatin1String("*");
        if (!last.isEmpty() && !globMatches(last, name.right(1)))
            return false;
        return needle.size() < 2 || finder.indexIn(name) >= 0;
    }

    // The part of a matching name the database's answer can depend on.
    QString decidingPart(const QString& name) const {
        switch (reads) {
        case Reads::head:
            return name.left(length);
        case Reads::tail:
            return name.right(length);
        case Reads::whole:
            break;
        }
        return name;
    }
};

// A look-up in the database is slow (Qt 6.4 compiles a regular expression for each of its
// few dozen wildcard patterns on every call), so answers are remembered. The database's
// answer depends only on which of its patterns match the name. The "*.ext" patterns that
// match are settled by the name's suffix from its first dot. The others are few: a name
// that matches some is remembered with the part of it each looks at ("README" for
// "README*"), exact in case, so that a pattern the database matches with case gives the
// same answer for every name remembered together. Names that only a pattern with a
// wildcard in its middle matches ("*.so.[0-9]*") are asked each time.
class Cache {
public:
    Cache() {
        for (const QMimeType& type : QMimeDatabase().allMimeTypes()) {
            for (const QString& glob : type.globPatterns()) {
                if (!isPlainExtension(glob))
                    m_special.emplace_back(glob);
            }
        }
    }

    std::optional<QMimeType> lookup(const QString& name) {
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        QString key = dot < 0 ? QString() : name.mid(dot);
        const char16_t first = name.isEmpty() ? 0 : name[0].toCaseFolded().unicode();
        for (size_t i = 0; i < m_special.size(); ++i) {
            const SpecialGlob& glob = m_special[i];
            if (!glob.mayMatch(name, first) || !globMatches(glob.pattern, name))
                continue;
            if (glob.reads == SpecialGlob::Reads::whole && !glob.literal)
                return fromDatabase(name);
            key += QChar(0) + QString::number(i) + QChar(1) + glob.decidingPart(name);
        }
        {
            const QMutexLocker lock(&m_mutex);
            const auto known = m_byKey.constFind(key);
            if (known != m_byKey.cend())
                return *known;
        }
        const std::optional<QMimeType> type = fromDatabase(name);
        const QMutexLocker lock(&m_mutex);
        m_byKey.insert(key, type);
        return type;
    }

private:
    // "*.ext" with no other wildcard.
    static bool isPlainExtension(const QString& glob) {
        return glob.size() > 2 && glob.startsWith(QLatin1String("*.")) &&
               std::none_of(glob.begin() + 1, glob.end(), isWildcard);
    }

    static std::optional<QMimeType> fromDatabase(const QString& name) {
        // Never the content: the folder an item goes to is predictable from its name.
        const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        if (!type.isValid() || type.isDefault())
            return std::nullopt;
        return type;
    }

    std::vector<SpecialGlob> m_special;
    QMutex m_mutex;
    QHash<QString, std::optional<QMimeType>> m_byKey;
};

} // namespace

std::optional<QMimeType> TypeByName::lookup(const QString& name) {
    static Cache cache;
    return cache.lookup(name);
}
