// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClickRouting.h"

#include <QtTest>

// Checks, as a table, where a tray click leads: to the panel, to the Keep Awake toggle or to the
// menu. Each row of route_data() holds a click, or the lack of one, with the action in force and
// the expected route, and QtTest runs route() once per row. The three declarations let these types
// serve as test columns, which store their values by metatype.
Q_DECLARE_METATYPE(ClickAction)
Q_DECLARE_METATYPE(ClickRoute)
Q_DECLARE_METATYPE(TrayButton)

class ClickRoutingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void route_data() {
        QTest::addColumn<bool>("event");
        QTest::addColumn<TrayButton>("button");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<ClickAction>("action");
        QTest::addColumn<ClickRoute>("expected");
        const Qt::KeyboardModifiers none;
        // The button is a bool here, so this helper makes left and right rows only. When event is
        // false, route() builds no click, and the row's button and modifiers have no effect on the
        // result.
        const auto row = [](const char* name, bool event, bool right, Qt::KeyboardModifiers modifiers,
                            ClickAction action, ClickRoute expected) {
            QTest::newRow(name) << event << (right ? TrayButton::right : TrayButton::left) << modifiers
                                << action << expected;
        };
        const auto middle = [](const char* name, Qt::KeyboardModifiers modifiers, ClickAction action,
                               ClickRoute expected) {
            QTest::newRow(name) << true << TrayButton::middle << modifiers << action << expected;
        };
        using A = ClickAction;
        using R = ClickRoute;
        row("left, panel", true, false, none, A::panel, R::panel);
        row("left, toggle", true, false, none, A::toggleAwake, R::toggleAwake);
        // Alt on the left button picks the other of the two actions: panel gives toggleAwake, and
        // toggleAwake gives panel.
        row("Alt+left, panel", true, false, Qt::AltModifier, A::panel, R::toggleAwake);
        row("Alt+left, toggle", true, false, Qt::AltModifier, A::toggleAwake, R::panel);
        row("Ctrl+left, panel", true, false, Qt::ControlModifier, A::panel, R::menu);
        row("Ctrl+left, toggle", true, false, Qt::ControlModifier, A::toggleAwake, R::menu);
        // Alt alone would give toggleAwake here, so expecting the menu fixes the precedence of
        // Control over Alt.
        row("Ctrl+Alt+left: Control wins", true, false, Qt::ControlModifier | Qt::AltModifier, A::panel,
            R::menu);
        row("Shift+left is a plain click", true, false, Qt::ShiftModifier, A::panel, R::panel);
        row("right, panel", true, true, none, A::panel, R::menu);
        row("right, toggle", true, true, none, A::toggleAwake, R::menu);
        // The Alt swap must not reach the right button, which gives the menu under both actions.
        row("Alt+right opens the menu", true, true, Qt::AltModifier, A::panel, R::menu);
        row("Alt+right opens the menu, toggle", true, true, Qt::AltModifier, A::toggleAwake, R::menu);
        row("Shift+Ctrl+right", true, true, Qt::ShiftModifier | Qt::ControlModifier, A::panel, R::menu);
        middle("middle, panel", none, A::panel, R::toggleAwake);
        middle("middle, toggle", none, A::toggleAwake, R::panel);
        // The middle button already means the other action. Alt must not swap a second time, which
        // would turn panel back into panel.
        middle("Alt+middle is still the other action", Qt::AltModifier, A::panel, R::toggleAwake);
        middle("Ctrl+middle opens the menu", Qt::ControlModifier, A::toggleAwake, R::menu);
        // With no click to inspect, the action itself decides the route, unswapped.
        row("no event, panel", false, false, none, A::panel, R::panel);
        row("no event, toggle", false, false, none, A::toggleAwake, R::toggleAwake);
    }
    void route() {
        QFETCH(bool, event);
        QFETCH(TrayButton, button);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(ClickAction, action);
        QFETCH(ClickRoute, expected);
        const std::optional<TrayClick> click =
            event ? std::optional(TrayClick::plain(button, modifiers)) : std::nullopt;
        QCOMPARE(ClickRouting::route(click, action), expected);
    }
};

SORVANEL_TEST_APPLESS_MAIN(ClickRoutingTest)
#include "tst_ClickRouting.moc"
