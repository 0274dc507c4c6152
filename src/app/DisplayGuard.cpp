// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayGuard.h"

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

QMutex heldLock;
std::vector<HeldMessage> held;
QtMessageHandler previousHandler = nullptr;
bool holding = false;

const char* orNull(const QByteArray& text) {
    return text.isNull() ? nullptr : text.constData();
}

// Straight to the previous handler: inside a handler (a fatal message), Qt's own output
// function would print bare text instead.
void passOn(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (previousHandler)
        previousHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void passOn(const std::vector<HeldMessage>& messages) {
    for (const HeldMessage& message : messages) {
        const QMessageLogContext context(orNull(message.file), message.line, orNull(message.function),
                                         orNull(message.category));
        passOn(message.type, context, message.text);
    }
}

std::vector<HeldMessage> stopHolding() {
    QMutexLocker locker(&heldLock);
    holding = false;
    qInstallMessageHandler(previousHandler);
    std::vector<HeldMessage> messages;
    messages.swap(held);
    return messages;
}

void hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        QMutexLocker locker(&heldLock);
        held.push_back({type, QByteArray(context.file), context.line, QByteArray(context.function),
                        QByteArray(context.category), text});
        return;
    }
    const std::vector<HeldMessage> messages = stopHolding();
    if (text.contains(QLatin1String("platform plugin"))) {
        QStringList texts;
        for (const HeldMessage& message : messages)
            texts << message.text;
        const QString line = DisplayGuard::noDisplayLine(texts, qEnvironmentVariable("DISPLAY"),
                                                         qEnvironmentVariable("WAYLAND_DISPLAY"));
        if (!line.isEmpty()) {
            std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
            std::fflush(stderr);
            std::_Exit(1);
        }
        // A plugin that is missing or broken: Qt's messages say which and why, and a core
        // dump would add nothing.
        passOn(messages);
        passOn(QtCriticalMsg, context, text);
        std::fflush(stderr);
        std::_Exit(1);
    }
    // Any other fatal error ends the process as Qt ends it, once this handler returns.
    passOn(messages);
    passOn(type, context, text);
}

} // namespace

DisplayGuard::DisplayGuard() {
    // Whoever asked for warnings to abort wants each one as it comes.
    if (qEnvironmentVariableIsSet("QT_FATAL_WARNINGS") || qEnvironmentVariableIsSet("QT_FATAL_CRITICALS"))
        return;
    QMutexLocker locker(&heldLock);
    holding = true;
    previousHandler = qInstallMessageHandler(hold);
}

DisplayGuard::~DisplayGuard() {
    end();
}

void DisplayGuard::end() {
    {
        QMutexLocker locker(&heldLock);
        if (!holding)
            return;
    }
    passOn(stopHolding());
}

QString DisplayGuard::noDisplayLine(const QStringList& messages, const QString& display,
                                    const QString& waylandDisplay) {
    // What the X11 plugin says when it cannot reach its display, naming the one it tried (from
    // -display or DISPLAY), and what the Wayland plugin says.
    const QLatin1String x11Words("could not connect to display");
    bool x11Failed = false;
    bool waylandFailed = false;
    QString x11Display;
    for (const QString& message : messages) {
        const qsizetype at = message.indexOf(x11Words, 0, Qt::CaseInsensitive);
        if (at >= 0) {
            x11Failed = true;
            x11Display = message.mid(at + x11Words.size()).trimmed();
        }
        if (message.contains(QLatin1String("wl_display")))
            waylandFailed = true;
    }
    if (!x11Failed && !waylandFailed)
        return {};

    QStringList why;
    if (x11Display.isEmpty() && display.isEmpty() && waylandDisplay.isEmpty()) {
        why << QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set");
    } else {
        if (x11Failed)
            why << (x11Display.isEmpty()
                        ? QStringLiteral("DISPLAY is not set")
                        : QStringLiteral("could not connect to the X display \"%1\"").arg(x11Display));
        if (waylandFailed)
            why << (waylandDisplay.isEmpty()
                        ? QStringLiteral("WAYLAND_DISPLAY is not set")
                        : QStringLiteral("could not connect to the Wayland display \"%1\"")
                              .arg(waylandDisplay));
    }
    return QStringLiteral("Sorvanel: no display to show the tray icon on (%1)")
        .arg(why.join(QStringLiteral("; ")));
}
