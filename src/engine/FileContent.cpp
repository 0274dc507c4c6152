// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileContent.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <sys/sendfile.h>
#include <unistd.h>

namespace {

constexpr off_t toTheEnd = -1;

int readWrite(int from, int to, off_t position, off_t end) {
    std::vector<char> buffer(1 << 17);
    while (end == toTheEnd || position < end) {
        const size_t want =
            end == toTheEnd ? buffer.size() : size_t(std::min<off_t>(end - position, off_t(buffer.size())));
        const ssize_t got = ::pread(from, buffer.data(), want, position);
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        for (ssize_t written = 0; written < got;) {
            const ssize_t n =
                ::pwrite(to, buffer.data() + written, size_t(got - written), position + written);
            if (n > 0)
                written += n;
            else if (n == 0)
                return EIO;
            else if (errno != EINTR)
                return errno;
        }
        position += got;
    }
    return 0;
}

// Copies the bytes from `start` to `end` (or to the end of the file) to the same place
// in `to`. A source that ends early has shrunk, which the caller notices.
int copyRange(int from, int to, off_t start, off_t end) {
    // sendfile reads at `position` and writes at the file position of `to`.
    if (::lseek(to, start, SEEK_SET) < 0)
        return errno;
    off_t position = start;
    while (end == toTheEnd || position < end) {
        const size_t want =
            end == toTheEnd ? size_t(1) << 30 : size_t(std::min<off_t>(end - position, off_t(1) << 30));
        const ssize_t n = ::sendfile(to, from, &position, want);
        if (n > 0)
            continue;
        if (n == 0)
            return 0;
        if (errno == EINTR)
            continue;
        return errno == EINVAL || errno == ENOSYS ? readWrite(from, to, position, end) : errno;
    }
    return 0;
}

} // namespace

namespace FileContent {

int copy(int from, int to) {
    off_t offset = 0;
    for (;;) {
        const off_t data = ::lseek(from, offset, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO) // no data from `offset` on: at most a hole up to the end
                break;
            // A file system that cannot tell where its holes are: everything is data.
            if (errno == EINVAL || errno == EOPNOTSUPP)
                return copyRange(from, to, offset, toTheEnd);
            return errno;
        }
        const off_t hole = ::lseek(from, data, SEEK_HOLE);
        if (hole < 0) {
            if (errno == ENXIO) // shrunk below `data` meanwhile
                break;
            return errno;
        }
        if (const int error = copyRange(from, to, data, hole))
            return error;
        offset = hole;
    }
    // A hole at the end has no data to write: the length makes it.
    const off_t end = ::lseek(from, 0, SEEK_END);
    if (end < 0)
        return errno;
    return ::ftruncate(to, end) == 0 ? 0 : errno;
}

} // namespace FileContent
