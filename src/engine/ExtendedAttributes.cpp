// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExtendedAttributes.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstring>

#include <sys/xattr.h>

using ExtendedAttributes::Item;

namespace {

// Reads and writes the attributes of a descriptor or, for a symbolic link, of its own
// entry: through the folder's descriptor in /proc, with the calls that never follow the
// last component.
class Attributes {
public:
    explicit Attributes(const Item& item)
        : m_fd(item.fd) {
        if (m_fd < 0)
            m_path = "/proc/self/fd/" + QByteArray::number(item.dir) + '/' + item.name;
    }

    ssize_t list(char* buffer, size_t size) const {
        return m_fd >= 0 ? ::flistxattr(m_fd, buffer, size) : ::llistxattr(m_path.constData(), buffer, size);
    }
    ssize_t get(const char* name, void* value, size_t size) const {
        return m_fd >= 0 ? ::fgetxattr(m_fd, name, value, size)
                         : ::lgetxattr(m_path.constData(), name, value, size);
    }
    int set(const char* name, const QByteArray& value) const {
        const int result =
            m_fd >= 0 ? ::fsetxattr(m_fd, name, value.constData(), size_t(value.size()), 0)
                      : ::lsetxattr(m_path.constData(), name, value.constData(), size_t(value.size()), 0);
        return result == 0 ? 0 : errno;
    }

    // The names, each ended by a NUL. Returns 0 or an errno value.
    int names(QByteArray& out) const {
        for (;;) {
            const ssize_t size = list(nullptr, 0);
            if (size <= 0) {
                out.clear();
                return size == 0 ? 0 : errno;
            }
            out.resize(size);
            const ssize_t n = list(out.data(), size_t(size));
            if (n >= 0) {
                out.truncate(n);
                return 0;
            }
            if (errno != ERANGE) // ERANGE: one was added meanwhile, so ask again
                return errno;
        }
    }

    // Returns 0 or an errno value (ENODATA: no such attribute).
    int value(const char* name, QByteArray& value) const {
        value.resize(256);
        for (;;) {
            const ssize_t n = get(name, value.data(), size_t(value.size()));
            if (n >= 0) {
                value.truncate(n);
                return 0;
            }
            if (errno != ERANGE)
                return errno;
            const ssize_t size = get(name, nullptr, 0);
            if (size < 0)
                return errno;
            value.resize(size);
        }
    }

private:
    int m_fd;
    QByteArray m_path;
};

// The destination, or this process's rights there, will not hold this attribute. (ENOTSUP
// is EOPNOTSUPP on Linux.) ENOSPC and EDQUOT are not among these: a full destination
// fails the copy, as it does for content.
bool refused(int error) {
    return error == ENOTSUP || error == EPERM || error == EACCES || error == EINVAL || error == E2BIG ||
           error == ERANGE;
}

// The same for reading it: a namespace this process may not read.
bool unreadable(int error) {
    return error == ENOTSUP || error == EPERM || error == EACCES;
}

template<typename Each>
void forEachName(const QByteArray& list, Each each) {
    for (const char* name = list.constData(); name < list.constData() + list.size();
         name += std::strlen(name) + 1)
        each(name);
}

QString described(const char* name, int error) {
    return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(name),
                                         QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

namespace ExtendedAttributes {

int copy(const Item& from, const Item& to, QStringList& notKept) {
    const Attributes source(from);
    const Attributes target(to);
    QByteArray list;
    if (const int error = source.names(list)) {
        // None to copy: a file system without them, or (for a link) no /proc to reach it by.
        return error == ENOTSUP || error == ENOENT ? 0 : error;
    }
    int failed = 0;
    forEachName(list, [&](const char* name) {
        QByteArray value;
        if (failed != 0)
            return;
        if (const int error = source.value(name, value)) {
            if (unreadable(error))
                notKept.append(described(name, error));
            else if (error != ENODATA) // ENODATA: removed since it was listed
                failed = error;
            return;
        }
        const int error = target.set(name, value);
        if (error == 0)
            return;
        if (!refused(error)) {
            failed = error;
            return;
        }
        // A label the destination gave the copy by itself may already be the same.
        QByteArray present;
        if (target.value(name, present) != 0 || present != value)
            notKept.append(described(name, error));
    });
    return failed;
}

bool userValuesAgree(int source, int copy) {
    const Attributes original(Item{source});
    const Attributes copied(Item{copy});
    QByteArray list;
    if (const int error = original.names(list))
        return error == ENOTSUP;
    bool agree = true;
    forEachName(list, [&](const char* name) {
        if (!agree || std::strncmp(name, "user.", 5) != 0)
            return;
        QByteArray value;
        QByteArray copyValue;
        if (const int error = original.value(name, value)) {
            agree = error == ENODATA;
            return;
        }
        const int error = copied.value(name, copyValue);
        if (error == ENODATA || error == ENOTSUP)
            return;
        agree = error == 0 && copyValue == value;
    });
    return agree;
}

} // namespace ExtendedAttributes
