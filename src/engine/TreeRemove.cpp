#include "TreeRemove.h"

#include "UniqueFd.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Remover {
public:
    explicit Remover(const CopyRecord* record)
        : m_record(record) {}

    void entry(int dir, const char* name) {
        struct stat st {};
        if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return note(errno);
        if (m_record && !m_record->has(st)) {
            m_changed = true;
            return;
        }
        if (S_ISDIR(st.st_mode) && !emptyFolder(st, dir, name))
            return;
        // Between the test above and this call another program could swap the entry;
        // nothing in a desktop tidy does that, and the window is one system call wide.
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

    // An entry already gone is what removing it was for, whoever removed it: an original
    // that vanished after its copy was placed exists once, as the copy.
    void note(int error) {
        if (m_firstError == 0 && error != ENOENT)
            m_firstError = error;
    }

    const CopyRecord* m_record;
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

Result removeOriginal(int dir, const char* name, const CopyRecord& record) {
    Remover remover(&record);
    remover.entry(dir, name);
    return remover.result();
}

} // namespace TreeRemove
