// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

// One item that a tidy moved.
struct Move {
    QString from; // absolute path on the desktop before the tidy
    QString to;   // absolute path in the archive after the tidy

    friend bool operator==(const Move&, const Move&) = default;
};

inline size_t qHash(const Move& move, size_t seed = 0) {
    return qHashMulti(seed, move.from, move.to);
}

// The moves of a tidy, held compactly: a tidy of a crowded desktop holds a great many,
// and nearly all of them share a handful of folders and keep their names. Each path is
// its folder (in a table of the folders seen) and its name (in one buffer, kept once when
// both ends share it); a Move is made again on demand, exactly as appended.
class MoveList {
public:
    MoveList() = default;
    MoveList(std::initializer_list<Move> moves) {
        for (const Move& move : moves)
            append(move);
    }
    MoveList(const QList<Move>& moves) { // NOLINT: stands in for the list it holds
        m_entries.reserve(size_t(moves.size()));
        for (const Move& move : moves)
            append(move);
    }

    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }

    Move at(qsizetype i) const {
        const Entry& entry = m_entries[size_t(i)];
        const QStringView names = QStringView(m_names).mid(qsizetype(entry.name));
        const QStringView fromName = names.first(entry.fromLength);
        const QStringView toName =
            entry.toLength == sameName ? fromName : names.mid(entry.fromLength, entry.toLength);
        return {path(entry.fromFolder, fromName), path(entry.toFolder, toName)};
    }
    Move first() const { return at(0); }
    Move last() const { return at(size() - 1); }

    void append(const Move& move) {
        const qsizetype fromSlash = move.from.lastIndexOf(u'/');
        const qsizetype toSlash = move.to.lastIndexOf(u'/');
        const QStringView fromName = QStringView(move.from).mid(fromSlash + 1);
        const QStringView toName = QStringView(move.to).mid(toSlash + 1);
        Entry entry;
        entry.fromFolder =
            folder(fromSlash < 0 ? QStringView() : QStringView(move.from).first(fromSlash), fromSlash >= 0);
        entry.toFolder =
            folder(toSlash < 0 ? QStringView() : QStringView(move.to).first(toSlash), toSlash >= 0);
        entry.name = std::uint64_t(m_names.size());
        entry.fromLength = std::uint32_t(fromName.size());
        m_names.append(fromName);
        if (toName == fromName) {
            entry.toLength = sameName;
        } else {
            entry.toLength = std::uint32_t(toName.size());
            m_names.append(toName);
        }
        m_entries.push_back(entry);
    }

    void reserve(qsizetype count) { m_entries.reserve(size_t(count)); }
    void clear() { *this = MoveList(); }

    template<typename Predicate>
    qsizetype removeIf(Predicate drop) {
        MoveList kept;
        for (qsizetype i = 0; i < size(); ++i) {
            const Move move = at(i);
            if (!drop(move))
                kept.append(move);
        }
        const qsizetype removed = size() - kept.size();
        *this = std::move(kept);
        return removed;
    }

    QList<Move> toList() const {
        QList<Move> list;
        list.reserve(size());
        for (qsizetype i = 0; i < size(); ++i)
            list.append(at(i));
        return list;
    }

    // Yields each Move by value, in order.
    class const_iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Move;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = Move;

        const_iterator() = default;
        const_iterator(const MoveList* list, qsizetype i)
            : m_list(list)
            , m_i(i) {}
        Move operator*() const { return m_list->at(m_i); }
        const_iterator& operator++() {
            ++m_i;
            return *this;
        }
        const_iterator operator++(int) { return {m_list, m_i++}; }
        const_iterator& operator--() {
            --m_i;
            return *this;
        }
        const_iterator operator--(int) { return {m_list, m_i--}; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_i == b.m_i; }

    private:
        const MoveList* m_list = nullptr;
        qsizetype m_i = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    friend bool operator==(const MoveList& a, const MoveList& b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a.at(i) != b.at(i))
                return false;
        return true;
    }

private:
    static constexpr std::uint32_t noFolder = UINT32_MAX; // a path without a '/'
    static constexpr std::uint32_t sameName = UINT32_MAX;

    struct Entry {
        std::uint32_t fromFolder = noFolder;
        std::uint32_t toFolder = noFolder;
        std::uint64_t name = 0; // where the from name starts in m_names; the to name follows it
        std::uint32_t fromLength = 0;
        std::uint32_t toLength = sameName;
    };

    QString path(std::uint32_t folder, QStringView name) const {
        if (folder == noFolder)
            return name.toString();
        const QString& base = m_folders.at(qsizetype(folder));
        QString path;
        path.reserve(base.size() + 1 + name.size());
        path.append(base).append(u'/').append(name);
        return path;
    }

    std::uint32_t folder(QStringView folder, bool present) {
        if (!present)
            return noFolder;
        // Runs of moves share their folders: the last two looked up are tried first.
        for (const std::uint32_t recent : m_recent)
            if (recent != noFolder && m_folders.at(qsizetype(recent)) == folder)
                return recent;
        const QString key = folder.toString();
        auto known = m_folderIndex.constFind(key);
        if (known == m_folderIndex.cend()) {
            known = m_folderIndex.insert(key, std::uint32_t(m_folders.size()));
            m_folders.append(key);
        }
        m_recent[m_nextRecent] = *known;
        m_nextRecent = 1 - m_nextRecent;
        return *known;
    }

    std::vector<Entry> m_entries;
    QString m_names;
    QStringList m_folders;
    QHash<QString, std::uint32_t> m_folderIndex;
    std::uint32_t m_recent[2] = {noFolder, noFolder};
    int m_nextRecent = 0;
};
