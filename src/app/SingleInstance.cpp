/*
 * Keeps one copy running per folder with a file lock, and lets a later copy ask the running one to
 * show itself over a local socket. acquire() comes first: the copy that gets the lock goes on to
 * listen(), and one that is refused calls requestShow(). The lock goes with its descriptor, so a
 * crash leaves no stale lock behind.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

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

const QByteArray showRequest = "show\n";
const QByteArray acknowledgement = "ok\n";

// One attempt: connect, send the request, wait for the answer.
bool askOnce(const QByteArray& path, int timeoutMs) {
    sockaddr_un address{};
    // The path must leave room for a closing zero byte: where sun_path has 108 bytes, as on Linux,
    // 107 is the longest that passes.
    if (path.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool answered = false;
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

} // namespace

QString SingleInstance::defaultFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime;
    const QString fallback = QStringLiteral("/tmp/sorvanel-%1").arg(::getuid());
    ::mkdir(QFile::encodeName(fallback).constData(), 0700);
    return fallback;
}

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent)
    , m_folder(folder) {}

SingleInstance::~SingleInstance() {
    // The server closes while the lock is still held, so it cannot remove the socket of a copy
    // that starts next.
    if (m_server)
        m_server->close();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

QString SingleInstance::lockPath() const {
    return m_folder + QStringLiteral("/sorvanel.lock");
}

QString SingleInstance::socketPath() const {
    return m_folder + QStringLiteral("/sorvanel.socket");
}

bool SingleInstance::acquire() {
    // A second open would be refused by the lock this object already holds, so a repeated call
    // ends here.
    if (m_lockFd >= 0)
        return true;
    const int fd = ::open(QFile::encodeName(lockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        // True means that the program may start, not that the lock is held: m_lockFd stays -1
        // here.
        qWarning("Sorvanel: cannot open the lock file %s: %s", qPrintable(lockPath()), std::strerror(errno));
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Only EWOULDBLOCK means that another copy holds the lock. After any other failure this
        // copy starts without one.
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        if (!held)
            qWarning("Sorvanel: cannot lock %s: %s", qPrintable(lockPath()), std::strerror(errno));
        return !held;
    }
    // Kept open for the object's life, since closing it would release the lock.
    m_lockFd = fd;
    return true;
}

bool SingleInstance::listen() {
    // Made once, so that calling again after a failure does not connect answer() twice.
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
    }
    // Whatever socket is there was left by a copy that no longer holds the lock.
    QLocalServer::removeServer(socketPath());
    if (!m_server->listen(socketPath())) {
        qWarning("Sorvanel: cannot listen on %s: %s", qPrintable(socketPath()),
                 qPrintable(m_server->errorString()));
        return false;
    }
    return true;
}

bool SingleInstance::requestShow(int timeoutMs) const {
    const QByteArray path = QFile::encodeName(socketPath());
    QElapsedTimer clock;
    clock.start();
    // The running copy may have taken the lock a moment ago and not be listening yet.
    while (clock.elapsed() < timeoutMs) {
        // Each try may wait only for the time left: with 1000 ms allowed and 200 spent, 800. A
        // refused connection fails at once, and the sleep below keeps the retries from spinning.
        if (askOnce(path, int(timeoutMs - clock.elapsed())))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void SingleInstance::answer() {
    while (QLocalSocket* client = m_server->nextPendingConnection()) {
        // The socket frees itself once the connection ends, whichever side ends it.
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QLocalSocket::readyRead, this, [this, client] {
            // The request may come in pieces; without a full line yet, the next readyRead tries
            // again.
            if (!client->canReadLine())
                return;
            const QByteArray request = client->readLine();
            if (request == showRequest) {
                // The reply is sent before the signal, so slow slots do not keep the asking copy
                // waiting. An unknown request gets no reply and is just disconnected.
                client->write(acknowledgement);
                client->flush();
                Q_EMIT showRequested();
            }
            client->disconnectFromServer();
        });
    }
}
