#include "TypeByName.h"

#include <QHash>
#include <QMimeDatabase>
#include <QMutex>
#include <QRegularExpression>

namespace {

// A look-up by name costs the database a compiled regular expression for each of its
// few dozen wildcard patterns ("README*", "*.[1-9]", "makefile"), on every call. For
// every other name only "*.ext" patterns can match, and they depend on nothing but the
// name's suffix from its first dot: those answers are remembered per suffix.
class Cache {
public:
    Cache() {
        QStringList special;
        for (const QMimeType& type : QMimeDatabase().allMimeTypes()) {
            for (const QString& glob : type.globPatterns()) {
                if (!isPlainExtension(glob))
                    special.append(QRegularExpression::wildcardToRegularExpression(glob));
            }
        }
        m_special.setPattern(QStringLiteral("(?:%1)").arg(special.join(QStringLiteral(")|(?:"))));
        m_special.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
        m_special.optimize();
    }

    std::optional<QMimeType> lookup(const QString& name) {
        if (m_special.match(name).hasMatch())
            return fromDatabase(name);
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        const QString suffix = dot < 0 ? QString() : name.mid(dot);
        {
            const QMutexLocker lock(&m_mutex);
            const auto known = m_bySuffix.constFind(suffix);
            if (known != m_bySuffix.cend())
                return *known;
        }
        const std::optional<QMimeType> type = fromDatabase(name);
        const QMutexLocker lock(&m_mutex);
        m_bySuffix.insert(suffix, type);
        return type;
    }

private:
    static bool isPlainExtension(const QString& glob) {
        static const QRegularExpression plain(QStringLiteral("^\\*\\.[^*?\\[\\]]+$"));
        return plain.match(glob).hasMatch();
    }

    static std::optional<QMimeType> fromDatabase(const QString& name) {
        // Never the content: the folder an item goes to is predictable from its name.
        const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        if (!type.isValid() || type.isDefault())
            return std::nullopt;
        return type;
    }

    QRegularExpression m_special;
    QMutex m_mutex;
    QHash<QString, std::optional<QMimeType>> m_bySuffix;
};

} // namespace

std::optional<QMimeType> TypeByName::lookup(const QString& name) {
    static Cache cache;
    return cache.lookup(name);
}
