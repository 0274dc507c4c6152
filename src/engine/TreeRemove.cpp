// SPDX-License-Identifier: GPL-3.0-or-later
#include "TreeRemove.h"

#include "FileName.h"
#include "NoReplaceRename.h"
#include "UniqueFd.h"

#include <QDebug>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A name no one else uses, for an entry on its way out.
QByteArray privateName(int dir) {
    static std::atomic<unsigned> counter{0};
    QByteArray name;
    struct stat st {};
    do {
        name = QByteArray(TreeRemove::asidePrefix) + QByteArray::number(::getpid()) + '-' +
               QByteArray::number(++counter);
    } while (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0);
    return name; // taken after all: the rename refuses and the entry stays
}

class Remover {
public:
    explicit Remover(CopyRecord* record)
        : m_record(record) {}

    void entry(int dir, const char* name) {
        struct stat st {};
        if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return note(errno);
        if (m_record && !m_record->has(st)) {
            m_changed = true;
            return;
        }
        if (m_record)
            TreeCopy::TestHooks::beforeRemove(dir, name);
        if (m_record && !S_ISDIR(st.st_mode))
            return removeChecked(st, dir, name);
        // A folder goes only empty, whatever took its place: rmdir removes nothing else.
        if (S_ISDIR(st.st_mode) && !emptyFolder(st, dir, name))
            return;
        if (::unlinkat(dir, name, S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) != 0)
            return note(errno);
        ++m_result.removed;
    }

    TreeRemove::Result result() {
        // A folder that kept something says ENOTEMPTY; the reason is what it kept.
        if (m_firstError != 0 && m_firstError != ENOTEMPTY)
            m_result.error = QString::fromLocal8Bit(std::strerror(m_firstError));
        else if (m_changed)
            m_result.error =
                QStringLiteral("some of its items changed or were added while it was being copied");
        else if (m_firstError != 0)
            m_result.error = QString::fromLocal8Bit(std::strerror(m_firstError));
        return m_result;
    }

private:
    // Removes what the folder holds. False when the folder itself should stay.
    bool emptyFolder(const struct stat& listed, int dir, const char* name) {
        UniqueFd fd(::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (!fd.valid() || ::fstat(fd.get(), &st) != 0) {
            note(errno);
            return false;
        }
        if (st.st_dev != listed.st_dev || st.st_ino != listed.st_ino) {
            m_changed = true;
            return false;
        }
        if (!m_record)
            ::fchmod(fd.get(), (st.st_mode & 07777) | S_IRWXU); // our own copy
        QList<QByteArray> names;
        if (const int error = TreeCopy::entryNames(fd.get(), names)) {
            note(error);
            return false;
        }
        for (const QByteArray& child : std::as_const(names))
            entry(fd.get(), child.constData());
        return true; // rmdir itself tells whether anything stayed
    }

    // Another program may put something of its own under the name between the test above and
    // the removal (an editor saving over the file, say). The entry is therefore taken out of
    // reach first, under a private name, and removed only when that is still what was copied.
    void removeChecked(const struct stat& listed, int dir, const char* name) {
        const QByteArray aside = privateName(dir);
        if (const int error = NoReplaceRename::rename(dir, name, dir, aside.constData()))
            return note(error);
        struct stat st {};
        if (::fstatat(dir, aside.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !CopyRecord::sameContent(st, listed)) {
            m_changed = true;
            if (NoReplaceRename::rename(dir, aside.constData(), dir, name) != 0)
                qWarning().noquote() << QStringLiteral(
                                            "Sorvanel: %1 was changed while its original was being "
                                            "removed; it is kept as %2")
                                            .arg(FileName::forDisplay(FileName::decode(name)),
                                                 FileName::forDisplay(FileName::decode(aside)));
            return;
        }
        // Its other names (within the item) see the change this removal makes to it.
        const UniqueFd remaining(
            st.st_nlink > 1 ? ::openat(dir, aside.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1);
        if (::unlinkat(dir, aside.constData(), 0) != 0) {
            note(errno);
            NoReplaceRename::rename(dir, aside.constData(), dir, name);
            return;
        }
        ++m_result.removed;
        if (remaining.valid() && ::fstat(remaining.get(), &st) == 0)
            m_record->renew(st);
    }

    // An entry already gone is what removing it was for, whoever removed it: an original
    // that vanished after its copy was placed exists once, as the copy.
    void note(int error) {
        if (m_firstError == 0 && error != ENOENT)
            m_firstError = error;
    }

    CopyRecord* m_record;
    TreeRemove::Result m_result;
    int m_firstError = 0;
    bool m_changed = false;
};

} // namespace

namespace TreeRemove {

Result removeCopy(int dir, const char* name) {
    Remover remover(nullptr);
    remover.entry(dir, name);
    return remover.result();
}

Result removeOriginal(int dir, const char* name, CopyRecord& record) {
    Remover remover(&record);
    remover.entry(dir, name);
    return remover.result();
}

} // namespace TreeRemove
