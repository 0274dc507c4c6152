// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionChoice.h"

#include <QtTest>

// Checks which Qt platform is picked from five strings describing the session. The expected result
// is "xcb" when nothing was asked for, both a Wayland and an X display are present, and the
// desktop is GNOME, Plasma or sway. In the other rows it is empty, which leaves the choice to Qt.
// platform() passes the columns on in table order, and as all five are strings a swapped pair
// would still compile.
class SessionChoiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void platform_data() {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("sway");
        QTest::addColumn<QString>("expected");
        const QString w = QStringLiteral("wayland-0"), x = QStringLiteral(":0");
        QTest::newRow("GNOME on Wayland with its X server")
            << QString() << w << x << QStringLiteral("GNOME") << QString() << QStringLiteral("xcb");
        QTest::newRow("Ubuntu's GNOME")
            << QString() << w << x << QStringLiteral("ubuntu:GNOME") << QString() << QStringLiteral("xcb");
        QTest::newRow("Plasma") << QString() << w << x << QStringLiteral("KDE") << QString()
                                << QStringLiteral("xcb");
        QTest::newRow("sway") << QString() << w << x << QStringLiteral("sway") << QString()
                              << QStringLiteral("xcb");
        // Identical to the first row but for the platform asked for, so that alone turns "xcb"
        // into an empty result.
        QTest::newRow("the user's choice wins")
            << QStringLiteral("wayland") << w << x << QStringLiteral("GNOME") << QString() << QString();
        QTest::newRow("no X server beside the compositor")
            << QString() << w << QString() << QStringLiteral("sway") << QString() << QString();
        // With no Wayland display there is no choice to override, even on GNOME.
        QTest::newRow("an X session")
            << QString() << QString() << x << QStringLiteral("GNOME") << QString() << QString();
        // The desktop name is empty here, so the socket path alone identifies sway; the next row
        // shows that an X display is still required.
        QTest::newRow("sway that does not name itself")
            << QString() << w << x << QString() << QStringLiteral("/run/user/1000/sway-ipc.sock")
            << QStringLiteral("xcb");
        QTest::newRow("sway without its X server")
            << QString() << w << QString() << QString() << QStringLiteral("/run/user/1000/sway-ipc.sock")
            << QString();
        QTest::newRow("another compositor: Qt chooses")
            << QString() << w << x << QStringLiteral("Hyprland") << QString() << QString();
    }
    void platform() {
        QFETCH(QString, asked);
        QFETCH(QString, wayland);
        QFETCH(QString, display);
        QFETCH(QString, desktop);
        QFETCH(QString, sway);
        QFETCH(QString, expected);
        QCOMPARE(SessionChoice::platform(asked, wayland, display, desktop, sway), expected);
    }
};

SORVANEL_TEST_APPLESS_MAIN(SessionChoiceTest)
#include "tst_SessionChoice.moc"
