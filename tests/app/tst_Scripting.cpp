// SPDX-License-Identifier: GPL-3.0-or-later
#include "../model/ModelFixture.h"
#include "CtlClient.h"
#include "CtlCommand.h"
#include "ScriptingService.h"
#include "TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusUnixFileDescriptor>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// What sorvanelctl printed, and its exit status.
struct Printed {
    int status = -1;
    QString out;
    QString err;
};

// Standard output or error of a client, read back once it is done.
class Captured {
public:
    Captured()
        : m_file(open_memstream(&m_text, &m_size)) {}
    ~Captured() {
        if (m_file)
            std::fclose(m_file);
        std::free(m_text);
    }
    std::FILE* file() const { return m_file; }
    QString text() {
        std::fclose(std::exchange(m_file, nullptr));
        return QString::fromLocal8Bit(m_text, qsizetype(m_size));
    }

private:
    char* m_text = nullptr;
    size_t m_size = 0;
    std::FILE* m_file;
};

} // namespace

// The scripting interface of a model and sorvanelctl's side of it, in one process over the
// private session bus: the service on the default connection, each client on one of its own
// (its calls wait, on a thread of their own, while the service answers here).
class ScriptingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ModelFixture> f;
    std::unique_ptr<ScriptingService> service;
    QStringList clients;

    QDBusConnection client(const QString& name = QStringLiteral("client")) {
        clients.append(name);
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    }

    // Runs sorvanelctl's `arguments`; `meanwhile` is called at each turn of the event loop
    // while the client waits.
    Printed ctl(const QStringList& arguments, const std::function<void()>& meanwhile = {}) {
        Captured out;
        Captured err;
        const QDBusConnection bus = client();
        const CtlCommand command = CtlCommand::parse(arguments);
        std::future<int> done = std::async(
            std::launch::async, [&] { return CtlClient(bus, out.file(), err.file()).run(command); });
        while (done.wait_for(0ms) != std::future_status::ready) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (meanwhile)
                meanwhile();
        }
        return {done.get(), out.text(), err.text()};
    }

    QVariantMap properties() {
        QDBusMessage get = QDBusMessage::createMethodCall(
            QString(ScriptingService::serviceName), QString(ScriptingService::objectPath),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
        get << QString(ScriptingService::interfaceName);
        QDBusPendingCall call = client().asyncCall(get);
        if (!QTest::qWaitFor([&] { return call.isFinished(); }, 10000))
            return {};
        return qdbus_cast<QVariantMap>(call.reply().arguments().value(0));
    }

    // The moves a tidy now would make, from the one-message plan.
    QStringList planInOneReply() {
        QDBusMessage plan = QDBusMessage::createMethodCall(
            QString(ScriptingService::serviceName), QString(ScriptingService::objectPath),
            QString(ScriptingService::interfaceName), QStringLiteral("PlanTidy"));
        QDBusPendingCall call = client().asyncCall(plan);
        if (!QTest::qWaitFor([&] { return call.isFinished(); }, 60000) || call.isError())
            return {QStringLiteral("no plan")};
        QStringList lines;
        const QDBusArgument moves = call.reply().arguments().value(1).value<QDBusArgument>();
        moves.beginArray();
        while (!moves.atEnd()) {
            QString item;
            QString target;
            moves.beginStructure();
            moves >> item >> target;
            moves.endStructure();
            lines.append(item + QLatin1Char('>') + target);
        }
        return lines;
    }

private Q_SLOTS:
    void initTestCase() { ModelFixture::initProcess(); }

    void init() {
        f = std::make_unique<ModelFixture>();
        QVERIFY(f->store.set(QStringLiteral("archivePath"), f->archive()));
        service = std::make_unique<ScriptingService>(f->createModel(), QDBusConnection::sessionBus());
        service->publish();
        QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QString(ScriptingService::serviceName)));
    }

    void cleanup() {
        service.reset();
        QDBusConnection::sessionBus().unregisterService(QString(ScriptingService::serviceName));
        QDBusConnection::sessionBus().unregisterObject(QString(ScriptingService::objectPath));
        for (const QString& name : std::exchange(clients, {}))
            QDBusConnection::disconnectFromBus(name);
        f.reset();
    }

    // The model's refusals reach the caller as errors, with the model's text.
    void refusalsAreErrors() {
        const Printed undo = ctl({QStringLiteral("undo")});
        QCOMPARE(undo.status, int(CtlClient::refused));
        QCOMPARE(undo.err, QStringLiteral("sorvanelctl: There is no tidy to undo.\n"));
        QCOMPARE(undo.out, QString());
    }

    // Answers that wait for the model come once it is done: a tidy after its run, Keep Awake
    // after the system's answer.
    void delayedReplies() {
        QVERIFY(TestSupport::writeFile(f->onDesktop(QStringLiteral("notes.txt"))));
        const int before = f->clock.pending();
        bool advanced = false;
        const Printed tidy = ctl({QStringLiteral("tidy")}, [&] {
            // The run waits out its shortest time on the test's clock.
            if (!advanced && f->clock.pending() == before + 1) {
                advanced = true;
                f->clock.advance(900ms);
            }
        });
        QVERIFY(advanced);
        QCOMPARE(tidy.status, int(CtlClient::done));
        QVERIFY2(tidy.out.startsWith(QStringLiteral("1 item moved to ") + f->archive()),
                 qPrintable(tidy.out));

        const Printed awake = ctl({QStringLiteral("awake"), QStringLiteral("on"), QStringLiteral("30m")});
        QCOMPARE(awake.status, int(CtlClient::done));
        QVERIFY(f->model->awake().active());
        QCOMPARE(properties().value(QStringLiteral("RemainingSeconds")).toLongLong(), 30 * 60);
    }

    // One announcement per change, naming what changed.
    void propertiesChangedOncePerChange() {
        QDBusConnection listener = client(QStringLiteral("listener"));
        QSignalSpy changes(this, &ScriptingTest::propertiesChanged);
        QVERIFY(listener.connect(QString(), QString(ScriptingService::objectPath),
                                 QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("PropertiesChanged"), this,
                                 SIGNAL(propertiesChanged(QString, QVariantMap, QStringList))));
        QCOMPARE(ctl({QStringLiteral("awake"), QStringLiteral("on")}).status, int(CtlClient::done));
        QTRY_COMPARE(changes.count(), 1);
        // Whatever the service sent before answering this has arrived by now.
        QVERIFY(!properties().isEmpty());
        QCOMPARE(changes.count(), 1);
        const QVariantMap changed = changes.at(0).at(1).toMap();
        QCOMPARE(changed.value(QStringLiteral("Awake")), QVariant(true));
        QCOMPARE(changed.value(QStringLiteral("RemainingSeconds")), QVariant(qlonglong(-1)));
        QVERIFY2(!changed.contains(QStringLiteral("DesktopItems")), "an unchanged property was announced");

        QCOMPARE(ctl({QStringLiteral("awake"), QStringLiteral("off")}).status, int(CtlClient::done));
        QTRY_COMPARE(changes.count(), 2);
        QVERIFY(!properties().isEmpty());
        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.at(1).at(1).toMap().value(QStringLiteral("Awake")), QVariant(false));
    }

    // A session started for a caller ends when it leaves the bus, unless it was changed since.
    void callerBoundSession_data() {
        QTest::addColumn<bool>("changedMeanwhile");
        QTest::newRow("left alone") << false;
        QTest::newRow("restarted by the user meanwhile") << true;
    }
    void callerBoundSession() {
        QFETCH(bool, changedMeanwhile);
        QString callerName;
        {
            QDBusConnection caller = client(QStringLiteral("caller"));
            callerName = caller.baseService();
            QDBusPendingCall call = caller.asyncCall(QDBusMessage::createMethodCall(
                QString(ScriptingService::serviceName), QString(ScriptingService::objectPath),
                QString(ScriptingService::interfaceName), QStringLiteral("StartAwakeWhileConnected")));
            QTRY_VERIFY(call.isFinished());
            QVERIFY2(!call.isError(), qPrintable(call.error().message()));
        }
        QVERIFY(f->model->awake().active());
        if (changedMeanwhile) {
            f->model->startAwake(60);
            QVERIFY(ModelFixture::answered(*f->model));
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("caller"));
        if (changedMeanwhile) {
            // The bus told the service that the caller left before it answers this.
            QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(callerName));
            QCoreApplication::processEvents();
            QVERIFY(f->model->awake().active());
        } else {
            QTRY_VERIFY(!f->model->awake().active());
        }
    }

    // Names are printed with every control character escaped, whatever is in them; the
    // JSON form keeps them exactly.
    void controlCharactersEscaped_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("printed");
        QTest::newRow("escape sequence")
            << QStringLiteral("a\x1b]0;owned\x07.txt") << QStringLiteral("a\\x1b]0;owned\\x07.txt");
        QTest::newRow("tab, newline, return")
            << QStringLiteral("a\tb\nc\rd") << QStringLiteral("a\\tb\\nc\\rd");
        QTest::newRow("delete") << QStringLiteral("x\x7fy") << QStringLiteral("x\\x7fy");
        QTest::newRow("C1 control sequence introducer")
            << (QStringLiteral("x") + QChar(0x9b) + QStringLiteral("2J")) << QStringLiteral("x\\u009b2J");
        QTest::newRow("backslash") << QStringLiteral("a\\x1b") << QStringLiteral("a\\\\x1b");
        QTest::newRow("plain and wide") << QStringLiteral("café ✓.txt") << QStringLiteral("café ✓.txt");
    }
    void controlCharactersEscaped() {
        QFETCH(QString, name);
        QFETCH(QString, printed);
        // The archive's name carries the same characters, through the status line and --json.
        const QString archive = f->dir.filePath(QStringLiteral("Archive ") + name);
        f->model->settings().setArchivePath(archive);
        QVERIFY(TestSupport::writeFile(f->onDesktop(name)));

        const Printed plan = ctl({QStringLiteral("tidy"), QStringLiteral("--dry-run")});
        QCOMPARE(plan.status, int(CtlClient::done));
        const QStringList fields = plan.out.chopped(1).split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), 2);
        QCOMPARE(fields.at(0), printed);
        QVERIFY2(fields.at(1).contains(QStringLiteral("/Archive ") + printed + QLatin1Char('/')),
                 qPrintable(fields.at(1)));

        const int before = f->clock.pending();
        bool advanced = false;
        const Printed tidy = ctl({QStringLiteral("tidy")}, [&] {
            if (!advanced && f->clock.pending() == before + 1) {
                advanced = true;
                f->clock.advance(900ms);
            }
        });
        QCOMPARE(tidy.status, int(CtlClient::done));
        const Printed status = ctl({QStringLiteral("status")});
        QVERIFY2(status.out.contains(QStringLiteral("/Archive ") + printed + QLatin1Char('/')),
                 qPrintable(status.out));
        for (const QChar c : status.out + tidy.out + plan.out)
            QVERIFY2(c == QLatin1Char('\n') || c == QLatin1Char('\t') ||
                         (c >= QChar(0x20) && c != QChar(0x7f) && (c < QChar(0x80) || c >= QChar(0xa0))),
                     "a control character was printed");

        const Printed json = ctl({QStringLiteral("status"), QStringLiteral("--json")});
        const QJsonObject last =
            QJsonDocument::fromJson(json.out.toUtf8()).object().value(QStringLiteral("lastTidy")).toObject();
        QVERIFY2(last.value(QStringLiteral("folder")).toString().startsWith(archive + QLatin1Char('/')),
                 qPrintable(json.out));
    }

    // The streamed plan is the one-message plan, line for line, for a desktop larger than
    // one read of the pipe; the one-message plan still answers for callers that use it.
    void streamedPlanIsThePlan() {
        constexpr int items = 3000;
        for (int i = 0; i < items; ++i)
            QVERIFY(TestSupport::writeFile(
                f->onDesktop(QStringLiteral("item %1 %2.txt").arg(i).arg(QString(60, u'x')))));
        const Printed plan = ctl({QStringLiteral("tidy"), QStringLiteral("--dry-run")});
        QCOMPARE(plan.status, int(CtlClient::done));
        const QStringList lines = plan.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList whole = planInOneReply();
        QCOMPARE(lines.size(), items);
        QCOMPARE(whole.size(), items);
        for (int i = 0; i < items; ++i) {
            const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
            const QString item = ModelFixture::desktopFolder() + QLatin1Char('/') + fields.at(0);
            const QString target = fields.at(1) + QLatin1Char('/') + fields.value(2, fields.at(0));
            QCOMPARE(item + QLatin1Char('>') + target, whole.at(i));
        }
    }

    // A caller that stops reading, or never reads, ends its plan, never the program.
    void planReaderThatLeaves() {
        for (int i = 0; i < 100; ++i)
            QVERIFY(TestSupport::writeFile(f->onDesktop(QStringLiteral("item %1.txt").arg(i))));
        int ends[2];
        QVERIFY(::pipe(ends) == 0);
        ::close(ends[0]);
        QDBusMessage plan = QDBusMessage::createMethodCall(
            QString(ScriptingService::serviceName), QString(ScriptingService::objectPath),
            QString(ScriptingService::interfaceName), QStringLiteral("PlanTidyTo"));
        plan << QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]));
        ::close(ends[1]);
        QDBusPendingCall call = client().asyncCall(plan);
        QTRY_VERIFY(call.isFinished());
        QCOMPARE(call.error().name(), QString(ScriptingService::failedError));
        QCOMPARE(call.error().message(),
                 QStringLiteral("the plan could not be written: the reader has gone"));
        // Still here, and still answering.
        QVERIFY(properties().contains(QStringLiteral("Awake")));
    }

Q_SIGNALS:
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated);
};

SORVANEL_TEST_GUILESS_MAIN(ScriptingTest)
#include "tst_Scripting.moc"
