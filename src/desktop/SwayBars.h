// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QRect>

class QLocalSocket;

// The bars of a sway session (waybar and its like are no X windows and set no struts), read
// over sway's IPC socket without waiting: the usable area of each output is the rectangle of
// the workspace it shows. Asked again on refresh(); changed() once an answer differs.
class SwayBars : public QObject {
    Q_OBJECT
public:
    struct Output {
        QRect whole;
        QRect usable;
        bool operator==(const Output&) const = default;
    };

    // `socketPath` is $SWAYSOCK.
    explicit SwayBars(const QString& socketPath, QObject* parent = nullptr);
    ~SwayBars() override;

    void refresh();
    // Runs a sway command (RUN_COMMAND) without waiting; dropped while not connected. One
    // that finds no window is tried again a few times: sway takes an X window on a moment
    // after the X server has mapped it.
    void command(const QString& text);
    const QList<Output>& outputs() const { return m_outputs; }

    // The outputs as sway's replies to GET_OUTPUTS and GET_WORKSPACES describe them.
    static QList<Output> parse(const QByteArray& outputs, const QByteArray& workspaces);
    // `area` less the bars of the outputs it overlaps; `area` where none is known.
    static QRect clear(const QList<Output>& outputs, const QRect& area);
    // The strips between each output's edges and its usable area.
    static QList<QRect> strips(const QList<Output>& outputs);
    // One IPC message: the magic, the payload's length and the type, then the payload.
    static QByteArray message(quint32 type, const QByteArray& payload = {});

Q_SIGNALS:
    void changed();

private:
    struct Sent {
        QString text;
        int attempt = 0;
    };
    void readReplies();
    void send(const Sent& command);

    QString m_path;
    QLocalSocket* m_socket;
    QByteArray m_buffer;
    QByteArray m_outputsReply;
    QList<Sent> m_sent;
    QList<Output> m_outputs;
};
