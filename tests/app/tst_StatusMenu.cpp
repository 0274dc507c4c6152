// SPDX-License-Identifier: GPL-3.0-or-later
#include "IconTheme.h"
#include "MenuState.h"
#include "MenuSymbol.h"
#include "SchemePalette.h"
#include "SchemeStyle.h"
#include "StatusMenu.h"
#include "Theme.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QtTest>

#include <memory>

namespace {

// What one menu entry shows: "-" for a separator; else the title, then "off" when it cannot
// be chosen, "[x]"/"[ ]" for a check mark, "icon" for a symbol and the key.
QString describe(const QAction& action) {
    // A separator's text and state are not looked at, so its line is "-" and nothing more.
    if (action.isSeparator())
        return QStringLiteral("-");
    QStringList parts{action.text()};
    if (!action.isEnabled())
        parts << QStringLiteral("off");
    if (action.isCheckable())
        parts << (action.isChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]"));
    // Only the presence of an icon is noted; which image it is gets compared in
    // toggleSymbolFollowsState().
    if (!action.icon().isNull())
        parts << QStringLiteral("icon");
    // PortableText spells keys the same on each platform and in each language, so "Ctrl+," in the
    // expected lists holds wherever the test runs.
    if (!action.shortcut().isEmpty())
        parts << action.shortcut().toString(QKeySequence::PortableText);
    // The mark stands last and the submenu's own entries are not listed; durations() walks them.
    if (action.menu())
        parts << QStringLiteral(">");
    return parts.join(QLatin1Char(' '));
}

// One line per action in menu order, so comparing the whole list also catches an entry that is
// missing, added or moved.
QStringList describe(const QMenu& menu) {
    QStringList lines;
    for (const QAction* action : menu.actions())
        lines << describe(*action);
    return lines;
}

// What the entries of `menu` stand for when triggered one after the other, as the menu
// itself reports them.
class Recorder : public QObject {
public:
    // Listens to the top menu alone: QMenu emits triggered() on a parent menu for its submenus'
    // actions too. The recorder does not own the menu, and with `this` as the context object the
    // connection ends when the recorder goes.
    explicit Recorder(QMenu& menu) {
        connect(&menu, &QMenu::triggered, this, [this](QAction* action) {
            const std::optional<MenuEntry> entry = StatusMenu::entry(*action);
            // An action without an entry is recorded rather than dropped, so it shows up in the
            // compared list.
            if (!entry) {
                calls << QStringLiteral("nothing");
                return;
            }
            // Indexed by the integer value of MenuEntry: the names must stand in the order of its
            // enumerators, and one added there needs its name here at the same place.
            static const char* const names[] = {"toggleAwake", "awakeFor", "tidy",  "undo",  "archive",
                                                "panel",       "settings", "login", "about", "quit"};
            const QString name = QString::fromLatin1(names[int(*entry)]);
            // Keep Awake For is the one entry that carries a value, so its minutes are appended:
            // choosing "1 hour" is recorded as "awakeFor 60".
            calls << (*entry == MenuEntry::awakeFor
                          ? QStringLiteral("%1 %2").arg(name).arg(StatusMenu::minutes(*action))
                          : name);
        });
    }
    QStringList calls;
};

} // namespace

// Checks the menu that StatusMenu::build makes from a MenuState: its entries as text through
// describe(), its pixels and icons, and what its actions report through Recorder. Each test builds
// its own menu and frees it on return, but the application's style and palette are shared by all
// tests, so one that changes them has to set them again.
class StatusMenuTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entries_data() {
        QTest::addColumn<bool>("awake");
        // An empty string stands for no remaining time; entries() turns it into nullopt.
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<bool>("tidying");
        QTest::addColumn<bool>("lastResult");
        QTest::addColumn<bool>("login");
        QTest::addColumn<QStringList>("expected");
        // Holds the lines that are the same in each state and takes the five that vary. The "
        // icon" suffix is added here for the toggle, tidy and undo lines, while the login line
        // brings its own, since a checked entry is expected without an icon.
        const auto entries = [](const QString& header, const QString& toggle, const QString& tidy,
                                const QString& undo, const QString& login) {
            return QStringList{header,
                               toggle + QStringLiteral(" icon"),
                               QStringLiteral("Keep Awake For icon >"),
                               QStringLiteral("-"),
                               tidy + QStringLiteral(" icon"),
                               undo + QStringLiteral(" icon"),
                               QStringLiteral("Open Archive Folder icon"),
                               QStringLiteral("-"),
                               QStringLiteral("Open Panel icon"),
                               QStringLiteral("Settings\u2026 icon Ctrl+,"),
                               QStringLiteral("Open at Login ") + login,
                               QStringLiteral("About Sorvanel icon"),
                               QStringLiteral("-"),
                               QStringLiteral("Quit Sorvanel Ctrl+Q")};
        };
        const QString tidy = QStringLiteral("Tidy Desktop Now");
        // "off" belongs before the appended " icon", as describe() writes it: "Undo Last Tidy off
        // icon".
        const QString undoOff = QStringLiteral("Undo Last Tidy off");
        // In "Keep Awake is off off" the first "off" ends the title and the second is describe()'s
        // mark for an entry that cannot be chosen.
        QTest::newRow("asleep, nothing recorded")
            << false << QString() << false << false << false
            << entries(QStringLiteral("Keep Awake is off off"), QStringLiteral("Keep Awake"), tidy, undoOff,
                       QStringLiteral("[ ] icon"));
        QTest::newRow("awake without an end")
            << true << QString() << false << false << false
            << entries(QStringLiteral("Keeping awake off"), QStringLiteral("Let Mac Sleep"), tidy, undoOff,
                       QStringLiteral("[ ] icon"));
        QTest::newRow("awake for a while")
            << true << QStringLiteral("12 min left") << false << false << false
            << entries(QStringLiteral("Keeping awake \u00B7 12 min left off"),
                       QStringLiteral("Let Mac Sleep"), tidy, undoOff, QStringLiteral("[ ] icon"));
        // While tidying, the entry changes its title and is disabled as well; undo stays off
        // because no last result is set.
        QTest::newRow("tidying") << false << QString() << true << false << false
                                 << entries(QStringLiteral("Keep Awake is off off"),
                                            QStringLiteral("Keep Awake"), QStringLiteral("Tidying\u2026 off"),
                                            undoOff, QStringLiteral("[ ] icon"));
        // A last result enables undo, so its "off" disappears, and the checked login entry is
        // expected as "[x]" alone.
        QTest::newRow("a tidy to undo, opens at login")
            << false << QString() << false << true << true
            << entries(QStringLiteral("Keep Awake is off off"), QStringLiteral("Keep Awake"), tidy,
                       QStringLiteral("Undo Last Tidy"), QStringLiteral("[x]"));
    }
    void entries() {
        QFETCH(bool, awake);
        QFETCH(QString, remaining);
        QFETCH(bool, tidying);
        QFETCH(bool, lastResult);
        QFETCH(bool, login);
        QFETCH(QStringList, expected);
        // Filled by position: awake, remaining, tidying, last result, login. The last three are
        // all bool, so a swapped pair would still compile.
        const MenuState state{awake, remaining.isEmpty() ? std::nullopt : std::optional(remaining), tidying,
                              lastResult, login};
        const std::unique_ptr<QMenu> menu(StatusMenu::build(state));
        QCOMPARE(describe(*menu), expected);
    }

    void drawnInTheScheme_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void drawnInTheScheme() {
        // As the program runs: the desktop's style under the scheme's corrections, and the
        // scheme's palette.
        QFETCH(bool, dark);
        // QApplication takes ownership of the style, so this pointer only observes. The switch to
        // Fusion at the end deletes the style, and QPointer then becomes null instead of dangling.
        QPointer<QStyle> style = new SchemeStyle;
        QApplication::setStyle(style);
        QPalette palette = SchemePalette::make(dark);
        // A Light role that cannot be mistaken: an etched copy of disabled text shows in it.
        palette.setColor(QPalette::Light, QColor(255, 0, 0));
        // Set after the style, since switching styles puts the palette back to initial or system
        // colours, and before the menu is built and painted.
        QApplication::setPalette(palette);
        const std::unique_ptr<QMenu> menu(StatusMenu::build(MenuState{}));
        // The menu is not shown here, so it has to be given its full size before it is grabbed and
        // its entries' geometry is read.
        menu->adjustSize();
        const QImage shot = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Reset as soon as the picture is taken: the checks below read their pixels from the
        // image, and a failing one returns early, which would leave the red Light role to the
        // following tests.
        QApplication::setPalette(QPalette());

        // Action geometry is in logical pixels but the grabbed image is in device pixels, so
        // coordinates are scaled by this.
        const qreal ratio = shot.devicePixelRatio();
        // Visits each device pixel of a logical rectangle. QRect::right() is left + width - 1,
        // hence the + 1 before scaling and the - 1 after: at ratio 2, left 4 and width 10 give
        // right 13 and the device columns 8 to 27, twenty in all.
        const auto at = [&](const QRect& area, auto&& visit) {
            const QRect pixels(
                QPoint(qRound(area.left() * ratio), qRound(area.top() * ratio)),
                QPoint(qRound((area.right() + 1) * ratio) - 1, qRound((area.bottom() + 1) * ratio) - 1));
            for (int y = pixels.top(); y <= pixels.bottom(); ++y)
                for (int x = pixels.left(); x <= pixels.right(); ++x)
                    visit(QColor(shot.pixel(x, y)));
        };
        // The information line and "Undo Last Tidy" cannot be chosen: their text once, in the
        // disabled text colour, with no copy beside it.
        int disabled = 0;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || action->isEnabled())
                continue;
            // Counted so that the test cannot pass by finding no disabled entry to look at.
            ++disabled;
            int red = 0;
            at(menu->actionGeometry(action), [&](const QColor& c) {
                // Greys have equal red and green, so the margin of 40 ignores slight tints yet
                // catches the red copy even when antialiased: half red over white is about (255,
                // 128, 128), a difference of 127.
                if (c.red() > c.green() + 40)
                    ++red;
            });
            QVERIFY2(red == 0, qPrintable(QStringLiteral("\"%1\" is drawn with an etched copy (%2 pixels)")
                                              .arg(action->text())
                                              .arg(red)));
        }
        QCOMPARE(disabled, 2);

        // Each separator is a line in the scheme's separator colour over the menu's own.
        const QColor line = Theme{dark}.separator();
        // The separator colour may be translucent, so its alpha is needed to work out what ends up
        // on screen.
        const qreal a = line.alphaF();
        int separators = 0;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                continue;
            ++separators;
            const QRect item = menu->actionGeometry(action);
            // The menu's own colour just above, beside the entries' text.
            const QColor background(
                shot.pixel(qRound((item.right() - 4) * ratio), qRound((item.top() - 2) * ratio)));
            // Ordinary blending of the line over the background, channel by channel: black at
            // alpha 0.1 over 240 would give 0 * 0.1 + 240 * 0.9 = 216.
            const QColor expected = QColor::fromRgbF(line.redF() * a + background.redF() * (1 - a),
                                                     line.greenF() * a + background.greenF() * (1 - a),
                                                     line.blueF() * a + background.blueF() * (1 - a));
            int matching = 0;
            at(QRect(item.left(), item.top(), item.width(), item.height()), [&](const QColor& c) {
                // Two steps of tolerance per channel absorb the rounding in the blend and in the
                // painting.
                if (std::abs(c.red() - expected.red()) <= 2 && std::abs(c.green() - expected.green()) <= 2 &&
                    std::abs(c.blue() - expected.blue()) <= 2)
                    ++matching;
            });
            // Asks for as many matching pixels as a line one device pixel thick across half the
            // entry: width 200 at ratio 2 needs 200 of the 400 columns. That leaves room for
            // margins at the ends.
            QVERIFY2(matching >= item.width() / 2 * ratio,
                     qPrintable(QStringLiteral("separator %1: %2 pixels of its colour across %3")
                                    .arg(separators)
                                    .arg(matching)
                                    .arg(item.width())));
        }
        QCOMPARE(separators, 3);
        QApplication::setStyle(QStringLiteral("Fusion"));
    }

    void glyphsUnlessTheDesktopNamesAnIconTheme() {
        // The common theme the program picks for file icons where the desktop names none
        // does not stand in for the menu's glyphs.
        const QString theme = IconTheme::useCommonWhereNoneIsNamed();
        // Without an installed theme no icon could come from one, and the checks on names below
        // would pass without proving anything.
        QVERIFY2(!theme.isEmpty(), "no icon theme installed");
        QVERIFY(!IconTheme::desktopNamed());
        const std::unique_ptr<QMenu> menu(StatusMenu::build(MenuState{}));
        for (const QAction* action : menu->actions()) {
            // QIcon::name() is the name an icon was looked up by in a theme, so an empty one means
            // that the icon was not taken from the theme.
            if (!action->icon().isNull())
                QVERIFY2(action->icon().name().isEmpty(),
                         qPrintable(action->text() + QStringLiteral(" shows ") + action->icon().name()));
        }
        QVERIFY(MenuSymbol::icon(QStringLiteral("sparkles"), menu->palette()).name().isEmpty());
    }

    void toggleSymbolFollowsState() {
        // "eye" while asleep, "eye.slash" while awake: two different images.
        const std::unique_ptr<QMenu> asleep(StatusMenu::build(MenuState{}));
        MenuState awakeState;
        awakeState.awake = true;
        const std::unique_ptr<QMenu> awake(StatusMenu::build(awakeState));
        // Entry 1 is the toggle, right below the information line. Both icons are rendered at the
        // same size, so a difference comes from the drawing and not from scaling.
        const QImage eye = asleep->actions().at(1)->icon().pixmap(16).toImage();
        const QImage eyeSlash = awake->actions().at(1)->icon().pixmap(16).toImage();
        // An empty image would also differ from a real one, so the comparison only counts once
        // this one is known to hold something.
        QVERIFY(!eye.isNull());
        QVERIFY2(eye != eyeSlash, "the toggle shows the same symbol awake and asleep");
    }

    void durations() {
        const std::unique_ptr<QMenu> menu(StatusMenu::build(MenuState{}));
        Recorder target(*menu);
        // Entry 2 is "Keep Awake For"; inserting an entry above it shifts this index and the
        // toggle's.
        const QMenu* durations = menu->actions().at(2)->menu();
        QVERIFY(durations);
        QStringList titles;
        for (QAction* item : durations->actions()) {
            titles << item->text();
            // trigger() emits directly, so the recorder has its line before the next item is
            // triggered.
            item->trigger();
        }
        QCOMPARE(titles, (QStringList{QStringLiteral("5 minutes"), QStringLiteral("15 minutes"),
                                      QStringLiteral("30 minutes"), QStringLiteral("1 hour"),
                                      QStringLiteral("2 hours"), QStringLiteral("5 hours"),
                                      QStringLiteral("Until turned off")}));
        // Hours arrive as minutes, "2 hours" as 120, and 0 stands for no end.
        QCOMPARE(target.calls, (QStringList{QStringLiteral("awakeFor 5"), QStringLiteral("awakeFor 15"),
                                            QStringLiteral("awakeFor 30"), QStringLiteral("awakeFor 60"),
                                            QStringLiteral("awakeFor 120"), QStringLiteral("awakeFor 300"),
                                            QStringLiteral("awakeFor 0")}));
    }

    void actions() {
        // The fourth value, a last result, is what enables undo; a disabled action ignores
        // trigger() and would be missing from the calls.
        const std::unique_ptr<QMenu> menu(StatusMenu::build(MenuState{false, {}, false, true, false}));
        Recorder target(*menu);
        for (QAction* action : menu->actions()) {
            // The submenu's entry is left out because its choices are covered by durations(). The
            // disabled information line is triggered like the rest, and were it enabled it would
            // add a call to the list.
            if (!action->isSeparator() && !action->menu())
                action->trigger();
        }
        // The information line does nothing; every other entry calls its own operation.
        QCOMPARE(target.calls,
                 (QStringList{QStringLiteral("toggleAwake"), QStringLiteral("tidy"), QStringLiteral("undo"),
                              QStringLiteral("archive"), QStringLiteral("panel"), QStringLiteral("settings"),
                              QStringLiteral("login"), QStringLiteral("about"), QStringLiteral("quit")}));
    }
};

SORVANEL_TEST_MAIN(StatusMenuTest)
#include "tst_StatusMenu.moc"
