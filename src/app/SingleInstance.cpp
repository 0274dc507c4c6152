// SPDX-License-Identifier: GPL-3.0-or-later
#include "SingleInstance.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Settles by a file lock which process is the user's running copy, and carries a show request to
// it over a local socket. acquire() checks the folder, keeps it open and takes the lock in it. The
// copy that gets the lock can then listen(), while one that finds it held uses requestShow(),
// which sends one line and waits for the reply that answer() writes. The folder descriptor opened
// for the lock serves the socket too, so both are reached in the same checked folder.
const QByteArray showRequest = "show\n";
const QByteArray acknowledgement = "ok\n";
constexpr char lockName[] = "sorvanel.lock";
constexpr char socketName[] = "sorvanel.socket";

// Fails when the path would not leave a byte for the terminating zero, which the cleared structure
// supplies. On Linux sun_path holds 108 bytes, so 107 is the longest path accepted.
bool addressOf(const QByteArray& path, sockaddr_un& address) {
    address = {};
    if (path.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// One attempt: connect, send the request, wait for the answer.
bool askOnce(const QByteArray& path, int timeoutMs) {
    sockaddr_un address{};
    if (!addressOf(path, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool answered = false;
    // MSG_NOSIGNAL turns a peer that has already hung up into a failed send; without it SIGPIPE
    // would end this process.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
        ::send(fd, showRequest.constData(), size_t(showRequest.size()), MSG_NOSIGNAL) == showRequest.size()) {
        pollfd wait{fd, POLLIN, 0};
        char reply[8] = {};
        answered = ::poll(&wait, 1, timeoutMs) == 1 && ::recv(fd, reply, sizeof(reply), 0) > 0 &&
                   QByteArray(reply).startsWith(acknowledgement);
    }
    ::close(fd);
    return answered;
}

// Empty when the open folder is the user's alone.
QString problemWithOpen(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("is not a folder");
    if (st.st_uid != ::getuid())
        return QStringLiteral("belongs to another user (uid %1)").arg(st.st_uid);
    // The mask takes in the setuid, setgid and sticky bits as well, so 01700 is refused just as
    // 0755 is.
    if ((st.st_mode & 07777) != 0700)
        return QStringLiteral("is not private (mode %1, not 0700)")
            .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return QString();
}

int openFolderAt(const QString& path) {
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

QString SingleInstance::problemWith(const QString& path) {
    const int fd = openFolderAt(path);
    if (fd < 0) {
        if (errno == ELOOP)
            return QStringLiteral("is a symbolic link");
        // With O_DIRECTORY and O_NOFOLLOW together, Linux reports a symbolic link as ENOTDIR too,
        // so lstat() has to tell a link from an ordinary file.
        if (errno == ENOTDIR) {
            struct stat st {};
            return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode)
                       ? QStringLiteral("is a symbolic link")
                       : QStringLiteral("is not a folder");
        }
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    const QString problem = problemWithOpen(fd);
    ::close(fd);
    return problem;
}

SingleInstance::Folder SingleInstance::runtimeFolder(const QString& runtimeDir, const QString& fallback) {
    if (!runtimeDir.isEmpty()) {
        const QString problem = problemWith(runtimeDir);
        if (problem.isEmpty())
            return {runtimeDir, QString()};
        qWarning().noquote() << QStringLiteral("Sorvanel: XDG_RUNTIME_DIR %1 %2; %3 is used instead")
                                    .arg(runtimeDir, problem, fallback);
    }
    const QByteArray path = QFile::encodeName(fallback);
    // mkdir() also fails when something already has the name. Its mode is then left alone, and the
    // check below accepts or refuses it as it stands.
    if (::mkdir(path.constData(), 0700) == 0) {
        // Made just now: whatever the umask took away, it is ours to make private.
        const int fd = openFolderAt(fallback);
        // A umask of 0277, for example, would have left the new folder at 0500, which the check
        // below refuses.
        if (fd >= 0) {
            ::fchmod(fd, 0700);
            ::close(fd);
        }
    }
    const QString problem = problemWith(fallback);
    if (!problem.isEmpty())
        return {fallback, QStringLiteral("the runtime folder %1 %2").arg(fallback, problem)};
    return {fallback, QString()};
}

SingleInstance::Folder SingleInstance::runtimeFolder() {
    return runtimeFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"),
                         QStringLiteral("/tmp/sorvanel-%1").arg(::getuid()));
}

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent)
    , m_folder(folder) {}

// The server stops before the lock is dropped, so a copy that takes the lock next does not overlap
// with this one's listening.
SingleInstance::~SingleInstance() {
    if (m_server)
        m_server->close();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

QString SingleInstance::lockPath() const {
    return m_folder + QLatin1Char('/') + QLatin1String(lockName);
}

QString SingleInstance::socketPath() const {
    return m_folder + QLatin1Char('/') + QLatin1String(socketName);
}

bool SingleInstance::openFolder() {
    if (m_folderFd >= 0)
        return true;
    const int fd = openFolderAt(m_folder);
    // When the open failed, problemWith() tries again only to put the reason into words.
    const QString problem = fd < 0 ? problemWith(m_folder) : problemWithOpen(fd);
    if (!problem.isEmpty()) {
        if (fd >= 0)
            ::close(fd);
        m_problem = QStringLiteral("the runtime folder %1 %2").arg(m_folder, problem);
        return false;
    }
    // Kept open until destruction. Later calls use this descriptor without checking the path
    // again.
    m_folderFd = fd;
    return true;
}

// A name in the checked folder, for calls that take only a path.
QByteArray SingleInstance::throughFolder(const char* name) const {
    // Without /proc (a bare chroot) the checked folder's path has to do.
    if (m_folderFd < 0 || ::access("/proc/self/fd", X_OK) != 0)
        return QFile::encodeName(m_folder) + '/' + name;
    // Leads to the folder that was checked even if its path has since been renamed or replaced. It
    // is also short, as in /proc/self/fd/7/sorvanel.socket with 31 characters, so a long folder
    // path still fits a socket address.
    return "/proc/self/fd/" + QByteArray::number(m_folderFd) + '/' + name;
}

SingleInstance::Claim SingleInstance::acquire() {
    // A second call must stop here: flock() belongs to the open file, so opening the lock file
    // again would collide with this process's own lock.
    if (m_lockFd >= 0)
        return Claim::running;
    if (!openFolder())
        return Claim::refused;
    const int fd =
        ::openat(m_folderFd, lockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_problem = QStringLiteral("the lock file %1 %2")
                        .arg(lockPath(), errno == ELOOP ? QStringLiteral("is a symbolic link")
                                                        : QString::fromLocal8Bit(std::strerror(errno)));
        return Claim::refused;
    }
    // A file of its own: one that is also known by another name (the tidy journal, say)
    // would share its lock with whatever else locks it.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != ::getuid()) {
        ::close(fd);
        m_problem = QStringLiteral("the lock file %1 is not a plain file of its own").arg(lockPath());
        return Claim::refused;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close() can change errno. Only a lock held elsewhere means another copy;
        // other failures are refusals.
        const bool held = errno == EWOULDBLOCK;
        m_problem = QStringLiteral("cannot lock %1: %2")
                        .arg(lockPath(), QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return held ? Claim::another : Claim::refused;
    }
    // The descriptor is the claim: closing it would release the lock.
    m_lockFd = fd;
    return Claim::running;
}

// Call it only after acquire() returned running. The lock is not checked here, and the socket name
// is removed first, which would cut off a copy that is still listening.
bool SingleInstance::listen() {
    if (!openFolder()) {
        qWarning().noquote() << QStringLiteral("Sorvanel: cannot listen: %1").arg(m_problem);
        return false;
    }
    if (!m_server) {
        m_server = new QLocalServer(this);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
    }
    // Whatever is at the socket's name was left by a copy that no longer holds the lock.
    ::unlinkat(m_folderFd, socketName, 0);
    sockaddr_un address{};
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // The socket is bound by hand so that its path can go through the folder descriptor; the
    // server then takes over the listening descriptor.
    if (fd < 0 || !addressOf(throughFolder(socketName), address) ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, 16) != 0 || !m_server->listen(qintptr(fd))) {
        qWarning("Sorvanel: cannot listen on %s: %s", qPrintable(socketPath()), std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    return true;
}

bool SingleInstance::requestShow(int timeoutMs) const {
    // Only a private folder is asked: elsewhere anyone could answer.
    if (m_folderFd < 0 && !problemWith(m_folder).isEmpty())
        return false;
    // After an acquire() that found another copy, the folder is already open and the path goes
    // through its descriptor.
    const QByteArray path = throughFolder(socketName);
    QElapsedTimer clock;
    clock.start();
    // The running copy may have taken the lock a moment ago and not be listening yet.
    while (clock.elapsed() < timeoutMs) {
        // Each attempt may wait only for the time left: with 5000 ms in all, one that starts at
        // 1200 ms gets 3800. A missing or refusing socket fails at once and is tried again after
        // the pause. A timeout of zero asks nothing.
        if (askOnce(path, int(timeoutMs - clock.elapsed())))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void SingleInstance::answer() {
    while (QLocalSocket* client = m_server->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QLocalSocket::readyRead, this, [this, client] {
            // A request may arrive in pieces; nothing is read until the whole line is there.
            if (!client->canReadLine())
                return;
            const QByteArray request = client->readLine();
            if (request == showRequest) {
                client->write(acknowledgement);
                // Sends the reply before the signal's receivers run, so the waiting launch is not
                // held up by their work.
                client->flush();
                Q_EMIT showRequested();
            }
            // An unknown request is hung up on without a reply, which the asker counts as a failed
            // attempt.
            client->disconnectFromServer();
        });
    }
}
