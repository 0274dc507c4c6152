// SPDX-License-Identifier: GPL-3.0-or-later
#include "SwayBars.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstring>

namespace {

// As sway 1.7 answers with waybar along the top of the first of two outputs.
const QByteArray outputsReply = R"([
 {"name": "HEADLESS-1", "active": true, "rect": {"x": 0, "y": 0, "width": 1440, "height": 900},
  "current_workspace": "1"},
 {"name": "HEADLESS-2", "active": true, "rect": {"x": 1440, "y": 0, "width": 1920, "height": 1080},
  "current_workspace": "3"},
 {"name": "HEADLESS-3", "active": false, "rect": {"x": 0, "y": 0, "width": 0, "height": 0}}
])";
const QByteArray workspacesReply = R"([
 {"name": "2", "output": "HEADLESS-1", "visible": false, "rect": {"x": 0, "y": 0, "width": 1440, "height": 900}},
 {"name": "1", "output": "HEADLESS-1", "visible": true, "focused": true,
  "rect": {"x": 0, "y": 30, "width": 1440, "height": 870}},
 {"name": "3", "output": "HEADLESS-2", "visible": true, "rect": {"x": 1440, "y": 0, "width": 1920, "height": 1080}}
])";

const QList<SwayBars::Output> expected{{QRect(0, 0, 1440, 900), QRect(0, 30, 1440, 870)},
                                       {QRect(1440, 0, 1920, 1080), QRect(1440, 0, 1920, 1080)}};

// One message off the front of `buffer`, as the type and payload; none while incomplete.
std::optional<std::pair<quint32, QByteArray>> takeMessage(QByteArray& buffer) {
    if (buffer.size() < 14)
        return std::nullopt;
    quint32 length = 0, type = 0;
    std::memcpy(&length, buffer.constData() + 6, 4);
    std::memcpy(&type, buffer.constData() + 10, 4);
    length = qFromLittleEndian(length);
    if (buffer.size() < 14 + qsizetype(length))
        return std::nullopt;
    const QByteArray payload = buffer.mid(14, length);
    const bool framed = buffer.startsWith("i3-ipc");
    buffer.remove(0, 14 + length);
    if (!framed)
        return std::pair<quint32, QByteArray>(~0u, {});
    return std::pair(qFromLittleEndian(type), payload);
}

} // namespace

class SwayBarsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void repliesDescribeTheOutputs() {
        QCOMPARE(SwayBars::parse(outputsReply, workspacesReply), expected);
        QVERIFY(SwayBars::parse("not json", workspacesReply).isEmpty());
        // A workspace rectangle missing: the whole output.
        QCOMPARE(SwayBars::parse(outputsReply, "[]").first().usable, QRect(0, 0, 1440, 900));
    }

    void clearAndStrips_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("clear");
        QTest::newRow("the output with the bar") << QRect(0, 0, 1440, 900) << QRect(0, 30, 1440, 870);
        QTest::newRow("the output without") << QRect(1440, 0, 1920, 1080) << QRect(1440, 0, 1920, 1080);
        QTest::newRow("unknown to sway") << QRect(5000, 0, 800, 600) << QRect(5000, 0, 800, 600);
    }
    void clearAndStrips() {
        QFETCH(QRect, area);
        QFETCH(QRect, clear);
        QCOMPARE(SwayBars::clear(expected, area), clear);
        QCOMPARE(SwayBars::strips(expected), QList<QRect>{QRect(0, 0, 1440, 30)});
    }

    // Over a socket as sway's: both questions framed as sway reads them, the answers taken
    // however they arrive, and told once per change.
    void asksOverTheSocket() {
        QTemporaryDir dir;
        QLocalServer server;
        QVERIFY(server.listen(dir.filePath(QStringLiteral("sway-ipc.sock"))));
        QByteArray workspaces = workspacesReply;
        QList<quint32> asked;
        QStringList commands;
        QByteArray received;
        connect(&server, &QLocalServer::newConnection, this, [&] {
            QLocalSocket* client = server.nextPendingConnection();
            connect(client, &QLocalSocket::readyRead, client, [&, client] {
                received += client->readAll();
                while (const auto message = takeMessage(received)) {
                    asked << message->first;
                    QByteArray reply = message->first == 3 ? outputsReply : workspaces;
                    if (message->first == 0) {
                        // The window is not sway's yet the first time.
                        commands << QString::fromUtf8(message->second);
                        reply = commands.size() == 1 ? R"([{"success": false, "error": "No matching node."}])"
                                                     : R"([{"success": true}])";
                    }
                    const QByteArray answer = SwayBars::message(message->first, reply);
                    // In two pieces, the split inside the header.
                    client->write(answer.left(9));
                    client->flush();
                    client->write(answer.mid(9));
                }
            });
        });
        SwayBars bars(server.fullServerName());
        QSignalSpy changed(&bars, &SwayBars::changed);
        QVERIFY(changed.wait());
        QCOMPARE(asked, (QList<quint32>{3, 1}));
        QCOMPARE(bars.outputs(), expected);

        // The same answers tell nothing; the next, changed ones tell once more.
        bars.refresh();
        QTRY_COMPARE(asked.size(), 4);
        workspaces.replace(R"("y": 30, "width": 1440, "height": 870)",
                           R"("y": 0, "width": 1440, "height": 860)");
        bars.refresh();
        QTRY_COMPARE(bars.outputs().first().usable, QRect(0, 0, 1440, 860));
        QCOMPARE(changed.size(), 2);
        QCOMPARE(SwayBars::strips(bars.outputs()), QList<QRect>{QRect(0, 860, 1440, 40)});

        // A command that finds no window is tried again until sway has it, then no more.
        const QString move = QStringLiteral("[id=4194312] move absolute position 1080 34");
        bars.command(move);
        QTRY_COMPARE(commands, (QStringList{move, move}));
        bars.refresh();
        QTRY_COMPARE(asked.size(), 10);
        QCOMPARE(commands.size(), 2);
    }
};

SORVANEL_TEST_GUILESS_MAIN(SwayBarsTest)
#include "tst_SwayBars.moc"
