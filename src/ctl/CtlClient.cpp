// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlClient.h"
#include "ChildProcess.h"
#include "TerminalText.h"

#include <QDateTime>
#include <QDBusArgument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QDBusPendingCall>
#include <QDBusUnixFileDescriptor>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Turns a parsed command into D-Bus calls on the running program, prints the answers and returns
// an exit status. run() picks a method by verb, and most of them go through call(), which blocks
// until the reply, reports a failure itself and returns its status for the caller to pass on.
// dryRun() instead sends its call asynchronously and prints the plan from a pipe while it waits;
// it turns to dryRunInOneReply() when the program doesn't know that method.
const QString service = QStringLiteral("org.sorvanel.Sorvanel");
const QString path = QStringLiteral("/org/sorvanel/Sorvanel");
const QString interface = QStringLiteral("org.sorvanel.Sorvanel");

void put(std::FILE* to, const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), to);
}

QString counted(qint64 n) {
    return QString::number(n) + (n == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}

// A name as one field of a line.
QString field(const QString& text) {
    // Tabs part the fields and a newline ends the line, so neither may come through from a name.
    // Doubling backslashes keeps a name holding a backslash and a "t" apart from one holding a
    // tab.
    return TerminalText::escaped(text, true);
}

// Without a slash lastIndexOf() gives -1, so mid(0) returns the whole text.
QString lastComponent(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// "/home/a" gives "/home". A slash at 0 is the root itself, so "/a" gives "/" and not an empty
// string.
QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// Hours are neither padded nor turned into days: 3725 gives 1:02:05 and 90000 gives 25:00:00.
QString clock(qint64 seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

CtlClient::CtlClient(const QDBusConnection& bus, std::FILE* out, std::FILE* err)
    : m_bus(bus)
    , m_out(out)
    , m_err(err) {}

// Unlike err(), escapes nothing, since the tabs printMove() puts between fields must come out as
// tabs. Names have to go through field() first.
void CtlClient::out(const QString& line) const {
    put(m_out, line);
}

void CtlClient::err(const QString& line) const {
    // The program's messages can quote names too.
    put(m_err, QStringLiteral("sorvanelctl: ") + TerminalText::escaped(line, false));
}

// The bus itself answers with these two names when nobody owns the service, which is how "not
// running" (3) is told from a refusal (1). Any other error, a timeout included, counts as refused.
int CtlClient::failure(const QDBusMessage& reply) const {
    const QString name = reply.errorName();
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
        put(m_err, QStringLiteral("Sorvanel is not running"));
        return notRunning;
    }
    err(reply.errorMessage());
    return refused;
}

int CtlClient::run(const CtlCommand& command) {
    switch (command.verb) {
    case CtlCommand::Verb::status:
        return status(command.json);
    case CtlCommand::Verb::awakeOn:
        return awakeOn(command.minutes);
    case CtlCommand::Verb::awakeOff:
        return awakeOff();
    case CtlCommand::Verb::run:
        return runWhileAwake(command.command);
    case CtlCommand::Verb::tidy:
        return command.dryRun ? dryRun() : tidy();
    case CtlCommand::Verb::undo:
        return undo();
    // main() answers these two before it makes a client, so they have no call here and end in the
    // usage status.
    case CtlCommand::Verb::help:
    case CtlCommand::Verb::version:
        break;
    }
    return usage;
}

// Writes `answer` only on success. Without `longRunning` the timeout is -1, the library's default.
int CtlClient::call(const QString& method, const QVariantList& arguments, QDBusMessage* answer,
                    bool longRunning) {
    if (!m_bus.isConnected()) {
        err(QStringLiteral("Sorvanel is not running (no session bus: %1)").arg(m_bus.lastError().message()));
        return notRunning;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    // GetAll belongs to the standard Properties interface, not to the program's own; its argument
    // names the interface whose properties are wanted.
    if (method == QLatin1String("GetAll"))
        message = QDBusMessage::createMethodCall(service, path,
                                                 QStringLiteral("org.freedesktop.DBus.Properties"), method);
    message.setArguments(arguments);
    // A tidy of a crowded desktop takes as long as it takes.
    const QDBusMessage reply = m_bus.call(message, QDBus::Block, longRunning ? INT_MAX : -1);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return failure(reply);
    if (answer)
        *answer = reply;
    return done;
}

int CtlClient::status(bool json) {
    QDBusMessage reply;
    // `done` is 0, so any other value is both the test for failure and the exit status.
    if (const int failed = call(QStringLiteral("GetAll"), {interface}, &reply))
        return failed;
    // A property missing from the reply is no error: it reads as false, 0 or empty below.
    const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    const bool awake = properties.value(QStringLiteral("Awake")).toBool();
    const qint64 remaining = properties.value(QStringLiteral("RemainingSeconds")).toLongLong();
    const QStringList levels = properties.value(QStringLiteral("AwakeLevels")).toStringList();
    const bool tidying = properties.value(QStringLiteral("Tidying")).toBool();
    const uint items = properties.value(QStringLiteral("DesktopItems")).toUInt();
    // A map nested in a variant arrives still encoded as a QDBusArgument, which toMap() would not
    // decode; qdbus_cast does.
    const QVariantMap last = qdbus_cast<QVariantMap>(properties.value(QStringLiteral("LastTidy")));
    const QDateTime lastDate = QDateTime::fromSecsSinceEpoch(last.value(QStringLiteral("date")).toLongLong());
    const QString lastFolder = last.value(QStringLiteral("folder")).toString();
    const uint lastItems = last.value(QStringLiteral("items")).toUInt();

    if (json) {
        QJsonObject object{{QStringLiteral("awake"), awake},
                           {QStringLiteral("remainingSeconds"), remaining},
                           {QStringLiteral("awakeLevels"), QJsonArray::fromStringList(levels)},
                           {QStringLiteral("tidying"), tidying},
                           {QStringLiteral("desktopItems"), qint64(items)},
                           {QStringLiteral("lastTidy"), QJsonValue()}};
        // Without a last tidy the key stays, as null. The date is given a fixed UTC offset first
        // because Qt::ISODate writes the offset for such a time, but leaves it out for plain local
        // time.
        if (!last.isEmpty())
            object.insert(
                QStringLiteral("lastTidy"),
                QJsonObject{{QStringLiteral("date"),
                             lastDate.toOffsetFromUtc(lastDate.offsetFromUtc()).toString(Qt::ISODate)},
                            {QStringLiteral("folder"), lastFolder},
                            {QStringLiteral("items"), qint64(lastItems)}});
        out(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
        return done;
    }
    // A negative remaining time means that no end is set, so it must be caught before clock() gets
    // it.
    if (!awake)
        out(QStringLiteral("Keep Awake: off"));
    else if (remaining < 0)
        out(QStringLiteral("Keep Awake: on until turned off"));
    else
        out(QStringLiteral("Keep Awake: on, %1 left").arg(clock(remaining)));
    if (awake)
        out(QStringLiteral("Held by: %1").arg(levels.join(QStringLiteral(", "))));
    out(QStringLiteral("Desktop: %1 to tidy%2")
            .arg(counted(items), tidying ? QStringLiteral(", tidying now") : QString()));
    if (last.isEmpty())
        out(QStringLiteral("Last tidy: none"));
    else
        out(QStringLiteral("Last tidy: %1, %2 to %3")
                .arg(lastDate.toString(QStringLiteral("yyyy-MM-dd HH:mm")), counted(lastItems),
                     field(lastFolder)));
    return done;
}

int CtlClient::awakeOn(int minutes) {
    // The variant's type decides the D-Bus type sent, so the cast makes this an unsigned argument.
    // The parser gives 0, for no time limit, or at least 1, never a negative number.
    return call(QStringLiteral("StartAwake"), {uint(minutes)});
}

int CtlClient::awakeOff() {
    return call(QStringLiteral("StopAwake"), {});
}

int CtlClient::runWhileAwake(const QStringList& command) {
    // The session lasts as long as this connection: when this process ends, however it
    // ends, the bus tells Sorvanel and the session ends with it.
    if (const int failed = call(QStringLiteral("StartAwakeWhileConnected"), {}))
        return failed;
    // From here the status is the command's own, so a 1, 2 or 3 need not have the meaning it has
    // in Status. If the call above fails, the command is not started at all.
    return ChildProcess::run(command);
}

int CtlClient::tidy() {
    QDBusMessage reply;
    if (const int failed = call(QStringLiteral("Tidy"), {}, &reply, true))
        return failed;
    const uint moved = reply.arguments().value(0).toUInt();
    const uint failed = reply.arguments().value(1).toUInt();
    const QString folder = reply.arguments().value(2).toString();
    // Both must be zero: when items were found but none could be moved, the lines below still
    // report it. With 3 moved and 1 failed, standard output gets the "3 items" line, standard
    // error the "1 item" line, and the status is 1.
    if (moved == 0 && failed == 0) {
        out(QStringLiteral("Nothing on the desktop to move"));
        return done;
    }
    out(QStringLiteral("%1 moved to %2").arg(counted(moved), field(folder)));
    if (failed == 0)
        return done;
    err(counted(failed) + QStringLiteral(" couldn't be moved."));
    return refused;
}

// Moving /d/x.txt to /docs/y.txt prints "x.txt", "/docs" and "y.txt", parted by tabs; to
// /docs/x.txt it prints only the first two.
void CtlClient::printMove(const QString& item, const QString& target) const {
    QString line = field(lastComponent(item)) + QLatin1Char('\t') + field(folderOf(target));
    // An item that would be renamed to make room says the name it would take.
    if (lastComponent(target) != lastComponent(item))
        line += QLatin1Char('\t') + field(lastComponent(target));
    out(line);
}

int CtlClient::dryRun() {
    if (!m_bus.isConnected()) {
        err(QStringLiteral("Sorvanel is not running (no session bus: %1)").arg(m_bus.lastError().message()));
        return notRunning;
    }
    // The plan comes through a pipe as it is made, however large it is.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        err(QStringLiteral("cannot make a pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return refused;
    }
    // Non-blocking, so that the inner loop below stops when the pipe is empty and can look for the
    // answer, which a blocked read would never notice.
    const int reading = ends[0];
    ::fcntl(reading, F_SETFL, O_NONBLOCK);
    QDBusMessage message =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("PlanTidyTo"));
    // QDBusUnixFileDescriptor duplicates the descriptor, so this process's own writing end can be
    // closed straight away.
    message << QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]));
    ::close(ends[1]);
    // A sent call keeps its copy of the writing end until it is gone, so the end of the plan
    // is its answer, not the end of the pipe: everything written is in the pipe by then.
    const QDBusPendingCall pending = m_bus.asyncCall(message, INT_MAX);
    message = QDBusMessage();
    QByteArray buffer;
    QStringList fields;
    // Takes the complete paths out of `buffer`, each ended by a null byte, and prints them in
    // pairs of item and target. A read can stop anywhere, so a cut-off path stays in `buffer` and
    // an item without its target stays in `fields` until the next one.
    const auto take = [&] {
        qsizetype from = 0;
        for (qsizetype end = buffer.indexOf('\0'); end >= 0; end = buffer.indexOf('\0', from)) {
            fields.append(QFile::decodeName(buffer.mid(from, end - from)));
            from = end + 1;
            if (fields.size() == 2) {
                printMove(fields.at(0), fields.at(1));
                fields.clear();
            }
        }
        buffer.remove(0, from);
    };
    char chunk[64 * 1024];
    for (;;) {
        // Must be read before the pipe is emptied. If the answer is in by now, the reads below get
        // all that is left; asked afterwards, it could be true while bytes written since the last
        // read are still waiting.
        const bool answered = pending.isFinished();
        bool ended = false;
        for (;;) {
            const ssize_t length = ::read(reading, chunk, sizeof chunk);
            if (length > 0) {
                buffer.append(chunk, length);
                take();
            } else if (length == 0 || (errno != EINTR && errno != EAGAIN)) {
                ended = true;
                break;
            } else if (errno == EAGAIN) {
                break;
            }
        }
        if (answered || ended)
            break;
        // The answer comes over the bus and doesn't wake this poll, so the wait is cut at 100 ms
        // to ask again.
        pollfd ready{reading, POLLIN, 0};
        ::poll(&ready, 1, 100);
    }
    ::close(reading);
    // The pipe can end before the answer is in. waitForFinished() isn't const, so a copy that
    // shares the same call does the waiting.
    QDBusPendingCall(pending).waitForFinished();
    const QDBusMessage reply = pending.reply();
    if (reply.type() == QDBusMessage::ErrorMessage) {
        // A copy from before plans were streamed.
        if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
            return dryRunInOneReply();
        // Moves already printed stay printed, so only the status tells a script that the list may
        // be incomplete.
        return failure(reply);
    }
    return done;
}

int CtlClient::dryRunInOneReply() {
    QDBusMessage reply;
    if (const int failed = call(QStringLiteral("PlanTidy"), {}, &reply, true))
        return failed;
    // The array is still encoded here and is read by hand, which needs no registered type for the
    // pair. Each begin needs its end, and the strings must be read in the order sent.
    const QDBusArgument moves = reply.arguments().value(1).value<QDBusArgument>();
    moves.beginArray();
    while (!moves.atEnd()) {
        QString item;
        QString target;
        moves.beginStructure();
        moves >> item >> target;
        moves.endStructure();
        printMove(item, target);
    }
    moves.endArray();
    return done;
}

int CtlClient::undo() {
    QDBusMessage reply;
    if (const int failed = call(QStringLiteral("Undo"), {}, &reply, true))
        return failed;
    const uint restored = reply.arguments().value(0).toUInt();
    const uint failed = reply.arguments().value(1).toUInt();
    out(counted(restored) + QStringLiteral(" back on the desktop"));
    if (failed == 0)
        return done;
    // The verb has to agree with the number as well, so counted() isn't enough here.
    err(QString::number(failed) +
        (failed == 1 ? QStringLiteral(" item was") : QStringLiteral(" items were")) +
        QStringLiteral(" moved or deleted since, so couldn't come back."));
    return refused;
}
