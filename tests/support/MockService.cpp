// SPDX-License-Identifier: GPL-3.0-or-later
#include "MockService.h"

#include "TestSupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace {

// Debian's dbusmock belongs to Debian's Python, whatever comes first on PATH.
const QString python = QStringLiteral("/usr/bin/python3");

// A top-level `KEY = '...'` of a template.
QString templateConstant(const QByteArray& source, const char* key) {
    // With the multiline option ^ and $ match at each line, so the constant may stand anywhere in
    // the file, but it must start its line, use single quotes and have nothing after it.
    const QRegularExpression re(QStringLiteral("^%1 = '([^']*)'$").arg(QLatin1String(key)),
                                QRegularExpression::MultilineOption);
    // Without a match, captured(1) is an empty string.
    return re.match(QString::fromUtf8(source)).captured(1);
}

} // namespace

// Only picks the bus. The public constructor and the two factories fill in the names and then call
// start().
MockService::MockService(Bus bus)
    : m_bus(bus == Bus::System ? QDBusConnection::systemBus() : QDBusConnection::sessionBus()) {}

MockService::MockService(const QString& name, const QVariantMap& parameters)
    : MockService() {
    const QString path = TestSupport::sourceDir() + QStringLiteral("/scripts/mocks/%1.py").arg(name);
    const QByteArray source = TestSupport::readFile(path);
    // Read from the template itself, so the name is written down in one place. It has to be known
    // before start(), which waits for exactly this name.
    m_busName = templateConstant(source, "BUS_NAME");
    m_mainPath = templateConstant(source, "MAIN_OBJ");
    // The JSON is passed as one argument with no shell between, so it needs no quoting.
    const QByteArray json =
        QJsonDocument(QJsonObject::fromVariantMap(parameters)).toJson(QJsonDocument::Compact);
    start(python,
          {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"),
           QStringLiteral("--template"), path, QStringLiteral("--parameters"), QString::fromUtf8(json)});
}

std::unique_ptr<MockService> MockService::silent(const QString& busName) {
    // Ends by itself when its standard input closes, so it cannot outlive a crashed test.
    static const QString script = QStringLiteral("import sys, dbus\n"
                                                 "bus = dbus.SessionBus()\n"
                                                 "bus.request_name(sys.argv[1])\n"
                                                 "sys.stdin.read()\n");
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<MockService> service(new MockService);
    service->m_busName = busName;
    // After -c and the script, the next argument is sys.argv[1]. QProcess holds the other end of
    // the script's standard input, so the read lasts as long as the test does. No main loop runs
    // there, which is why calls get no answer.
    service->start(python, {QStringLiteral("-c"), script, busName});
    return service;
}

std::unique_ptr<MockService> MockService::bare(Bus bus, const QString& busName, const QString& path,
                                               const QString& interface) {
    std::unique_ptr<MockService> service(new MockService(bus));
    // Set before start(), which polls for the name; the path is where calls() and addMethod() go
    // later.
    service->m_busName = busName;
    service->m_mainPath = path;
    service->start(python, {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                            bus == Bus::System ? QStringLiteral("--system") : QStringLiteral("--session"),
                            busName, path, interface});
    return service;
}

bool MockService::nameOnBus() const {
    // A failed query reads as false.
    return m_bus.interface()->isServiceRegistered(m_busName).value();
}

void MockService::start(const QString& program, const QStringList& arguments) {
    // The mock's output is thrown away to keep it out of the test's own, while its errors still
    // show.
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, arguments);
    const QDeadlineTimer deadline(10000);
    // Ends when the name appears, when the process dies early, or after ten seconds. qWait runs
    // the event loop, so the process's state is kept up to date meanwhile.
    while (!nameOnBus() && m_process.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(20);
    // Failure is not reported here; the test has to check isReady().
    m_ready = nameOnBus();
}

MockService::~MockService() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        // Five seconds to end politely, then it is killed, so a hung mock cannot block the tests
        // after it.
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // The bus drops the name a moment after the process is gone; the next test must
    // not find it still there.
    const QDeadlineTimer deadline(5000);
    // A service that never became ready has no name to wait for.
    while (m_ready && nameOnBus() && !deadline.hasExpired())
        QTest::qWait(10);
}

QList<MockService::Call> MockService::calls(const QString& path) const {
    QDBusMessage request = QDBusMessage::createMethodCall(m_busName, path.isEmpty() ? m_mainPath : path,
                                                          QStringLiteral("org.freedesktop.DBus.Mock"),
                                                          QStringLiteral("GetCalls"));
    const QDBusMessage reply = m_bus.call(request);
    QList<Call> calls;
    // A failed question gives an empty list, the same as a mock that was never called.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return calls;
    const QDBusArgument log = reply.arguments().constFirst().value<QDBusArgument>();
    log.beginArray();
    while (!log.atEnd()) {
        quint64 time = 0;
        Call call;
        log.beginStructure();
        // Each entry is a time, a method name and an array of arguments. The time is read only to
        // reach the name behind it.
        log >> time >> call.method;
        log.beginArray();
        while (!log.atEnd()) {
            QDBusVariant arg;
            log >> arg;
            // Stored without the D-Bus wrapper, so tests can compare plain values.
            call.args.append(arg.variant());
        }
        log.endArray();
        log.endStructure();
        calls.append(call);
    }
    log.endArray();
    return calls;
}

QStringList MockService::methods(const QString& path) const {
    QStringList names;
    // Order and repeats are kept: a method called twice is listed twice.
    for (const Call& call : calls(path))
        names.append(call.method);
    return names;
}

bool MockService::addMethod(const QString& interface, const QString& name, const QString& inSignature,
                            const QString& outSignature, const QString& code) {
    QDBusMessage request = QDBusMessage::createMethodCall(
        m_busName, m_mainPath, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddMethod"));
    request.setArguments({interface, name, inSignature, outSignature, code});
    // An error reply and a timeout both count as failure.
    return m_bus.call(request).type() == QDBusMessage::ReplyMessage;
}
