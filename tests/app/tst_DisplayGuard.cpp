// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayGuard.h"

#include <QtTest>

// The X11 paths run for real in app.no-display; what needs the Wayland plugin, or a broken
// installation, is read from the messages here.
class DisplayGuardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs the Qt messages and the two variables' values with the reason text expected
    // between the brackets of the final line. An empty reason stands for an empty line, not for a
    // line with empty brackets.
    void noDisplayLine_data() {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("reason"); // empty: not the display's fault
        const QString x11 = QStringLiteral("could not connect to display :5");
        const QString wayland = QStringLiteral("Failed to create wl_display (No such file or directory)");
        const QString notLoaded =
            QStringLiteral("Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.");
        QTest::newRow("the Wayland display refused")
            << QStringList{wayland} << QString() << QStringLiteral("wayland-0")
            << QStringLiteral("could not connect to the Wayland display \"wayland-0\"");
        // The reason names X first although the Wayland message arrives first, so the order of the
        // parts does not follow the order of the messages. The closing "could not load" message
        // adds no part of its own.
        QTest::newRow("Wayland, then X11, both refused")
            << QStringList{wayland, x11, notLoaded} << QStringLiteral(":5") << QStringLiteral("wayland-0")
            << QStringLiteral("could not connect to the X display \":5\"; could not connect to the Wayland "
                              "display \"wayland-0\"");
        // DISPLAY holds :5 here, yet the reason says nothing of X, because no message reports an
        // attempt on it. What was tried comes from the messages; the variables fill in the
        // details.
        QTest::newRow("the Wayland plugin without a variable")
            << QStringList{wayland} << QStringLiteral(":5") << QString()
            << QStringLiteral("WAYLAND_DISPLAY is not set");
        // The message says :7 and the variable says :5. The name in the message wins, since that
        // is the display that refused.
        QTest::newRow("the X display Qt was given, not DISPLAY")
            << QStringList{QStringLiteral("could not connect to display :7")} << QStringLiteral(":5")
            << QString() << QStringLiteral("could not connect to the X display \":7\"");
        QTest::newRow("a plugin that is not installed")
            << QStringList{QStringLiteral("Could not find the Qt platform plugin \"wayland\" in \"\"")}
            << QString() << QString() << QString();
        // This is the same text that ends the "both refused" row. Without a refused connection
        // beside it, it must not be blamed on the display.
        QTest::newRow("a plugin that is broken")
            << QStringList{notLoaded} << QStringLiteral(":0") << QString() << QString();
    }
    void noDisplayLine() {
        QFETCH(QStringList, messages);
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(QString, reason);
        const QString expected =
            reason.isEmpty()
                ? QString()
                : QStringLiteral("Sorvanel: no display to show the tray icon on (%1)").arg(reason);
        // Both variables go in as arguments, so the outcome does not hang on the environment the
        // test runs in.
        QCOMPARE(DisplayGuard::noDisplayLine(messages, display, wayland), expected);
    }
};

SORVANEL_TEST_APPLESS_MAIN(DisplayGuardTest)
#include "tst_DisplayGuard.moc"
