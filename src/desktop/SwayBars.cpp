// SPDX-License-Identifier: GPL-3.0-or-later
#include "SwayBars.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QTimer>

#include <cstring>
#include <QtEndian>

namespace {

// Talks to sway over a local socket from the event loop, without blocking the caller. Once
// connected, refresh() asks for the outputs and then the workspaces; readReplies() cuts the byte
// stream into messages, joins the two answers through parse() and emits changed() when the result
// differs. Commands share the socket, and their replies are matched with m_sent by order. clear()
// and strips() work on the parsed list alone.
constexpr char magic[] = "i3-ipc";
constexpr int magicSize = sizeof(magic) - 1;
// The magic's 6 bytes and two 32-bit numbers, 14 in all.
constexpr int headerSize = magicSize + 8;
constexpr quint32 runCommand = 0;
constexpr quint32 getWorkspaces = 1;
constexpr quint32 getOutputs = 3;
// How often and how far apart a command that found no window is tried again.
constexpr int retries = 20;
constexpr int retryMs = 50;
// A reply larger than this is no answer of sway's to these questions.
constexpr quint32 largestReply = 4 * 1024 * 1024;

// Missing members read as 0, so a reply without a rectangle gives an empty one.
QRect rectOf(const QJsonObject& object) {
    const QJsonObject rect = object.value(QLatin1String("rect")).toObject();
    return QRect(rect.value(QLatin1String("x")).toInt(), rect.value(QLatin1String("y")).toInt(),
                 rect.value(QLatin1String("width")).toInt(), rect.value(QLatin1String("height")).toInt());
}

} // namespace

SwayBars::SwayBars(const QString& socketPath, QObject* parent)
    : QObject(parent)
    , m_path(socketPath)
    , m_socket(new QLocalSocket(this)) {
    connect(m_socket, &QLocalSocket::readyRead, this, &SwayBars::readReplies);
    connect(m_socket, &QLocalSocket::connected, this, &SwayBars::refresh);
    refresh();
}

SwayBars::~SwayBars() = default;

QByteArray SwayBars::message(quint32 type, const QByteArray& payload) {
    QByteArray bytes(magic, magicSize);
    const quint32 numbers[] = {qToLittleEndian(quint32(payload.size())), qToLittleEndian(type)};
    bytes.append(reinterpret_cast<const char*>(numbers), sizeof(numbers));
    return bytes + payload;
}

void SwayBars::refresh() {
    if (m_socket->state() == QLocalSocket::UnconnectedState) {
        // Half a message or an unanswered command left from the last connection would put the
        // framing and the matching of replies out of step on the new one.
        m_buffer.clear();
        m_sent.clear();
        m_socket->connectToServer(m_path); // refresh() again once connected
        return;
    }
    // Still connecting: the connected signal calls refresh() again.
    if (m_socket->state() != QLocalSocket::ConnectedState)
        return;
    // The replies come in the order asked.
    m_socket->write(message(getOutputs) + message(getWorkspaces));
}

void SwayBars::command(const QString& text) {
    send({text, 0});
}

void SwayBars::send(const Sent& command) {
    if (m_socket->state() != QLocalSocket::ConnectedState)
        return;
    // Queued in the order written, since each command reply takes the first entry.
    m_sent.append(command);
    m_socket->write(message(runCommand, command.text.toUtf8()));
    // Off to sway at once, without waiting: ahead of a window the caller is about to show.
    m_socket->flush();
}

void SwayBars::readReplies() {
    m_buffer += m_socket->readAll();
    // One readyRead may bring several messages or part of one; an unfinished tail stays in the
    // buffer for the next.
    while (m_buffer.size() >= headerSize) {
        // With the framing lost there is no telling where the next message starts, so the
        // connection is dropped. The next refresh() connects anew.
        if (!m_buffer.startsWith(QByteArray(magic, magicSize))) {
            m_buffer.clear();
            m_socket->abort();
            return;
        }
        quint32 length = 0, type = 0;
        // Copied out byte by byte, as the numbers need not be aligned within the buffer.
        std::memcpy(&length, m_buffer.constData() + magicSize, 4);
        std::memcpy(&type, m_buffer.constData() + magicSize + 4, 4);
        length = qFromLittleEndian(length);
        type = qFromLittleEndian(type);
        if (length > largestReply) {
            m_buffer.clear();
            m_socket->abort();
            return;
        }
        // A length of 100 needs 114 bytes, so with 60 in the buffer the message waits.
        if (m_buffer.size() < headerSize + qsizetype(length))
            return;
        const QByteArray payload = m_buffer.mid(headerSize, length);
        m_buffer.remove(0, headerSize + length);
        if (type == runCommand && !m_sent.isEmpty()) {
            const Sent sent = m_sent.takeFirst();
            const QJsonArray results = QJsonDocument::fromJson(payload).array();
            // Only the first result is looked at: in a command of several parts, it decides
            // whether the whole text is sent again.
            const bool done =
                !results.isEmpty() && results.first().toObject().value(QLatin1String("success")).toBool();
            // Attempts count from 0, so a command is sent at most 21 times, over about a second.
            // The timer dies with this object.
            if (!done && sent.attempt < retries)
                QTimer::singleShot(retryMs, this, [this, sent] { send({sent.text, sent.attempt + 1}); });
        } else if (type == getOutputs) {
            m_outputsReply = payload;
        } else if (type == getWorkspaces && !m_outputsReply.isEmpty()) {
            const QList<Output> outputs = parse(m_outputsReply, payload);
            // Telling only of a difference lets a listener call refresh() from changed() without
            // going round for ever.
            if (outputs != m_outputs) {
                m_outputs = outputs;
                Q_EMIT changed();
            }
        }
    }
}

QList<SwayBars::Output> SwayBars::parse(const QByteArray& outputs, const QByteArray& workspaces) {
    QList<Output> found;
    const QJsonArray shown = QJsonDocument::fromJson(workspaces).array();
    for (const QJsonValue value : QJsonDocument::fromJson(outputs).array()) {
        const QJsonObject output = value.toObject();
        const QRect whole = rectOf(output);
        // An output that does not say whether it is active counts as active.
        if (!output.value(QLatin1String("active")).toBool(true) || whole.isEmpty())
            continue;
        const QString name = output.value(QLatin1String("name")).toString();
        QRect usable = whole;
        for (const QJsonValue workspace : shown) {
            const QJsonObject object = workspace.toObject();
            if (object.value(QLatin1String("output")).toString() == name &&
                object.value(QLatin1String("visible")).toBool()) {
                usable = rectOf(object).intersected(whole);
                break;
            }
        }
        // No visible workspace, or one outside the output, means no known bars. Otherwise a
        // 1920x1080 output at 0,0 whose workspace starts at y 30 is usable from y 30.
        found.append({whole, usable.isEmpty() ? whole : usable});
    }
    return found;
}

QRect SwayBars::clear(const QList<Output>& outputs, const QRect& area) {
    QRect result = area;
    for (const Output& output : outputs) {
        if (!output.whole.intersects(area))
            continue;
        const QRect inside = result.intersected(output.usable);
        // An empty overlap is passed over, so a non-empty area never comes back empty.
        if (!inside.isEmpty())
            result = inside;
    }
    return result;
}

QList<QRect> SwayBars::strips(const QList<Output>& outputs) {
    QList<QRect> found;
    for (const Output& output : outputs) {
        // The top and bottom strips span the full width and the side ones only the rows between,
        // so the corners are not counted twice. QRect's bottom() and right() are inclusive: a
        // usable top of 30 gives a strip over rows 0 to 29.
        const QRect& w = output.whole;
        const QRect& u = output.usable;
        if (u.top() > w.top())
            found.append(QRect(QPoint(w.left(), w.top()), QPoint(w.right(), u.top() - 1)));
        if (u.bottom() < w.bottom())
            found.append(QRect(QPoint(w.left(), u.bottom() + 1), QPoint(w.right(), w.bottom())));
        if (u.left() > w.left())
            found.append(QRect(QPoint(w.left(), u.top()), QPoint(u.left() - 1, u.bottom())));
        if (u.right() < w.right())
            found.append(QRect(QPoint(u.right() + 1, u.top()), QPoint(w.right(), u.bottom())));
    }
    return found;
}
