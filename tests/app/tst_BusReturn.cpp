// SPDX-License-Identifier: GPL-3.0-or-later
#include "../model/ModelFixture.h"
#include "ColorSchemeMonitor.h"
#include "CtlClient.h"
#include "CtlCommand.h"
#include "MockService.h"
#include "ScriptingService.h"
#include "SessionBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <future>

using namespace std::chrono_literals;

// The program's side of the session bus when the bus drops its connection: a session bus of
// this test's own, which drops a client that sends a message larger than it takes (as a bus
// drops one whose reply is over the protocol's limit). The scripting interface's name and
// object, the desktop-level hold of Keep Awake and a session bound to a caller all come back
// on a new connection, and sorvanelctl reaches the program again.
class BusReturnTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_busDir;
    QProcess m_bus;

    static bool nameOnBus() {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QString(ScriptingService::serviceName));
    }

private Q_SLOTS:
    void initTestCase() {
        ModelFixture::initProcess();
        const QString socket = m_busDir.filePath(QStringLiteral("bus"));
        QFile config(m_busDir.filePath(QStringLiteral("bus.conf")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        // As the test environment's buses, but taking no message over 1 MB.
        config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><type>session</type><listen>unix:path=" +
                     QFile::encodeName(socket) +
                     "</listen><auth>EXTERNAL</auth>"
                     "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
                     "<allow send_type=\"method_call\"/><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                     "<allow eavesdrop=\"true\"/></policy>"
                     "<limit name=\"max_message_size\">1000000</limit></busconfig>\n");
        config.close();
        m_bus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                     QStringLiteral("--nopidfile"), QStringLiteral("--nosyslog")});
        QVERIFY(m_bus.waitForStarted());
        QTRY_VERIFY(QFileInfo::exists(socket));
        // Before anything in this process has reached for the session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=") + QFile::encodeName(socket));
    }

    void cleanupTestCase() {
        m_bus.terminate();
        m_bus.waitForFinished();
    }

    void everythingComesBack() {
        MockService gnome(QStringLiteral("gnome_session"));
        QVERIFY(gnome.isReady());
        MockService portal(QStringLiteral("portal_settings"), {{QStringLiteral("color_scheme"), 1}});
        QVERIFY(portal.isReady());
        ColorSchemeMonitor colours;
        QSignalSpy coloursRead(&colours, &ColorSchemeMonitor::answered);
        colours.start();
        QTRY_COMPARE(coloursRead.count(), 1);
        QCOMPARE(colours.prefersDark(), std::optional<bool>(true));
        ModelFixture f;
        AppModel& model = f.createModel();
        SessionBus& bus = SessionBus::instance();
        ScriptingService service(model, SessionBus::connection());
        service.publish();
        connect(&bus, &SessionBus::reconnected, &service,
                [&service] { service.moveTo(SessionBus::connection()); });
        bus.watch();
        QTRY_VERIFY(nameOnBus());

        // Kept awake for a caller on a connection of its own, which the bus keeps.
        QDBusConnection caller =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("caller"));
        QDBusPendingCall bound = caller.asyncCall(QDBusMessage::createMethodCall(
            QString(ScriptingService::serviceName), QString(ScriptingService::objectPath),
            QString(ScriptingService::interfaceName), QStringLiteral("StartAwakeWhileConnected")));
        QTRY_VERIFY(bound.isFinished());
        QVERIFY2(!bound.isError(), qPrintable(bound.error().message()));
        QVERIFY(model.awake().active());
        QCOMPARE(gnome.methods().count(QStringLiteral("Inhibit")), 1);

        const quint64 before = SessionBus::generation();
        QTest::ignoreMessage(QtWarningMsg, "Sorvanel: lost the session bus; connecting again");
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Sorvanel: back on the session bus as :")));
        QDBusMessage big = QDBusMessage::createSignal(
            QStringLiteral("/org/example"), QStringLiteral("org.example.Big"), QStringLiteral("Big"));
        big << QByteArray(2'000'000, 'x');
        QVERIFY(SessionBus::connection().send(big));

        QTRY_COMPARE_WITH_TIMEOUT(SessionBus::generation(), before + 1, 30000);
        QVERIFY(SessionBus::connection().isConnected());
        QTRY_VERIFY2(nameOnBus(), "the scripting interface did not come back");
        QTRY_COMPARE_WITH_TIMEOUT(gnome.methods().count(QStringLiteral("Inhibit")), 2, 20000);
        QTRY_VERIFY(!model.awake().pending());
        QVERIFY(model.awake().active());

        // The desktop's colour preference is read again and followed on the new connection:
        // a change the portal announces (its stored value left as it was) is heard.
        QTRY_COMPARE(coloursRead.count(), 2);
        QDBusMessage emit = QDBusMessage::createMethodCall(portal.busName(), portal.mainPath(),
                                                           QStringLiteral("org.freedesktop.DBus.Mock"),
                                                           QStringLiteral("EmitSignal"));
        const auto variant = [](const QVariant& value) { return QVariant::fromValue(QDBusVariant(value)); };
        emit << QStringLiteral("org.freedesktop.portal.Settings") << QStringLiteral("SettingChanged")
             << QStringLiteral("ssv")
             << QVariantList{variant(QStringLiteral("org.freedesktop.appearance")),
                             variant(QStringLiteral("color-scheme")), variant(variant(2u))};
        QCOMPARE(QDBusConnection::sessionBus().call(emit).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(colours.prefersDark(), std::optional<bool>(false));

        // sorvanelctl reaches the program as before.
        char* text = nullptr;
        size_t size = 0;
        std::FILE* out = open_memstream(&text, &size);
        const QDBusConnection client =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("ctl"));
        std::future<int> status = std::async(std::launch::async, [&] {
            return CtlClient(client, out, stderr).run(CtlCommand::parse({QStringLiteral("status")}));
        });
        QTRY_VERIFY(status.wait_for(0ms) == std::future_status::ready);
        QCOMPARE(status.get(), int(CtlClient::done));
        std::fclose(out);
        const QString printed = QString::fromLocal8Bit(text, qsizetype(size));
        std::free(text);
        QVERIFY2(printed.startsWith(QStringLiteral("Keep Awake: on until turned off\n")),
                 qPrintable(printed));

        // The session is still the caller's: it ends when the caller leaves.
        caller = QDBusConnection(QString());
        bound = QDBusPendingCall::fromCompletedCall(QDBusMessage());
        QDBusConnection::disconnectFromBus(QStringLiteral("caller"));
        QTRY_VERIFY2(!model.awake().active(), "the session outlived its caller");
        QDBusConnection::disconnectFromBus(QStringLiteral("ctl"));
    }
};

SORVANEL_TEST_GUILESS_MAIN(BusReturnTest)
#include "tst_BusReturn.moc"
