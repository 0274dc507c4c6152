// SPDX-License-Identifier: GPL-3.0-or-later
#include "../model/ModelFixture.h"
#include "AboutDialog.h"
#include "AppDelegate.h"
#include "AppInfo.h"
#include "PanelWindow.h"
#include "Popover.h"
#include "SettingsWindow.h"
#include "StatusItem.h"
#include "TestSupport.h"
#include "TidyCard.h"
#include "TrayController.h"
#include "UIFlag.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScreen>
#include <QtTest>

using namespace std::chrono_literals;

// Until the first-run panel has looked for the icon's place the last time.
constexpr std::chrono::milliseconds firstRunWait =
    AppDelegate::firstRunDelay + AppDelegate::firstRunAttempts * AppDelegate::firstRunInterval;
// How long a menu waits at most for the focus of a closed window to leave.
constexpr std::chrono::milliseconds menuWaitLimit = 700ms;

// The shell on a test model, its launch sequence run. The desktop of these tests has a
// tray unless a test says otherwise.
class Shell {
public:
    // The options stand for a command line, so the program's name goes in front. The constructor
    // returns once the status item is there, so a test can use the icon and the tray at once; if
    // the wait runs out it only warns, and the test goes on without one.
    explicit Shell(ModelFixture& fixture, QStringList options = {}, bool tray = true)
        : model(fixture.createModel()) {
        options.prepend(QStringLiteral("sorvanel"));
        delegate = std::make_unique<AppDelegate>(model, options);
        // Set before the wait below runs the event loop, so that whatever the launch asks on a
        // later turn gets the test's answer and not the real desktop's.
        delegate->setTrayCheck([tray] { return tray; });
        if (!QTest::qWaitFor([this] { return delegate->statusItem() != nullptr; }))
            qWarning("the shell made no status item");
    }
    // The delegate goes while the model it works on still exists. Events posted on its way out are
    // delivered here, before the fixture goes too.
    ~Shell() {
        delegate.reset();
        QCoreApplication::sendPostedEvents();
    }
    // In the tests `shell->` reaches the delegate and `shell.model` the model behind it.
    AppDelegate* operator->() const { return delegate.get(); }

    // Not owned: the model comes from the fixture, which has to outlive the shell.
    AppModel& model;
    std::unique_ptr<AppDelegate> delegate;
};

// Each test makes its fixture before its shell, so the shell is destroyed first. Delays on the
// model's clock are passed with `fixture.clock.advance`, while the QTRY macros and qWaitFor wait
// in real time for work left to the event loop.
class AppDelegateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this once before the first test, so the process is set up before a fixture is
    // made.
    void initTestCase() { ModelFixture::initProcess(); }

    void iconFollowsTheModelOnALaterTurn() {
        ModelFixture fixture;
        Shell shell(fixture);
        QCOMPARE(shell->statusItem()->tooltip(), QStringLiteral("Sorvanel"));
        QVERIFY(!shell->statusItem()->open());

        // One minute, so that a single second further on the text changes from minutes to seconds.
        shell.model.startAwake(1);
        QVERIFY(ModelFixture::answered(shell.model));
        // Tried repeatedly, because the icon is brought up to date on a later turn of the event
        // loop than the model.
        QTRY_COMPARE(shell->statusItem()->tooltip(),
                     QStringLiteral("Sorvanel: keeping your Mac awake (1 min left)"));
        QVERIFY(shell->statusItem()->open());

        // A tick announces the new time before it is set: the icon must show the new time,
        // not the one of the announcement.
        fixture.clock.advance(1s);
        // 60 seconds less the one just passed. An icon that read the model during the announcement
        // would still say 1 min here.
        QTRY_COMPARE(shell->statusItem()->tooltip(),
                     QStringLiteral("Sorvanel: keeping your Mac awake (59 sec left)"));

        shell.model.stopAwake();
        QTRY_COMPARE(shell->statusItem()->tooltip(), QStringLiteral("Sorvanel"));
        QVERIFY(!shell->statusItem()->open());
    }

    // The icon sits on the desktop's panel: it is drawn for the desktop's side, whatever
    // appearance the program's own windows have.
    void iconFollowsTheDesktop_data() {
        QTest::addColumn<bool>("desktopDark");
        QTest::newRow("light desktop") << false;
        QTest::newRow("dark desktop") << true;
    }
    void iconFollowsTheDesktop() {
        QFETCH(bool, desktopDark);
        ModelFixture fixture;
        fixture.paletteDark = desktopDark;
        Shell shell(fixture);
        QTRY_COMPARE(shell->statusItem()->dark(), desktopDark);
        // The program gets the opposite of the desktop's side; with both the same, an icon that
        // followed the wrong one would pass unseen.
        shell.model.settings().setAppearance(desktopDark ? Appearance::light : Appearance::dark);
        QCOMPARE(shell.model.darkScheme(), !desktopDark);
        // Gives a mistaken update the turn it would need to reach the icon before the icon is
        // checked again.
        QCoreApplication::processEvents();
        QCOMPARE(shell->statusItem()->dark(), desktopDark);
    }

    // GNOME's top bar is dark whatever the desktop's scheme: the eye is drawn for it.
    void iconOnGnomeIsDrawnForItsDarkBar() {
        const QByteArray before = qgetenv("XDG_CURRENT_DESKTOP");
        qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
        // A failing QVERIFY or QCOMPARE returns from the function at once; the guard puts the
        // variable back even then, so the tests after this one do not run as on GNOME.
        const auto restore = qScopeGuard([&before] { qputenv("XDG_CURRENT_DESKTOP", before); });
        ModelFixture fixture;
        fixture.paletteDark = false;
        Shell shell(fixture);
        QTRY_VERIFY(shell->statusItem()->dark());
        // The model still calls the desktop light, so the dark icon comes from the bar and not
        // from the scheme.
        QVERIFY(!shell.model.desktopDark());
    }

    void clickRoutesToThePanelAndBack() {
        ModelFixture fixture;
        // Written to the store before the shell starts, since the launch reads it to decide on the
        // first-run panel.
        Settings(fixture.store).setWelcomed(); // no first-run panel of its own
        Shell shell(fixture);
        shell->tray().clicked(TrayClick::plain(TrayButton::left, Qt::NoModifier));
        QVERIFY(shell->popover().shown());
        shell->tray().clicked(TrayClick::plain(TrayButton::left, Qt::NoModifier));
        QVERIFY(!shell->popover().shown());
        // `shown()` turns false as soon as the panel is told to close, while the window itself may
        // stay visible a little longer; hence the wait here and none above.
        QTRY_VERIFY_WITH_TIMEOUT(!shell->popover().isVisible(), 20000);

        // With Alt the same button switches Keep Awake and leaves the panel closed.
        shell->tray().clicked(TrayClick::plain(TrayButton::left, Qt::AltModifier));
        QVERIFY(ModelFixture::answered(shell.model));
        QVERIFY(shell.model.awake().active());
        QVERIFY(!shell->popover().isVisible());
        shell->tray().clicked(TrayClick::plain(TrayButton::left, Qt::AltModifier));
        QVERIFY(!shell.model.awake().active());
    }

    // A host that says where the click was but not where the icon is: the panel opens by
    // that point, not by wherever the pointer was last seen, and leaves the icon free.
    void theClickPointPlacesThePanel() {
        ModelFixture fixture;
        Settings(fixture.store).setWelcomed();
        Shell shell(fixture);
        QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const QRect area = screen->availableGeometry();
        // The pointer is put in the corner far from the click. A panel placed by the pointer would
        // open over there and fail the check below.
        QCursor::setPos(area.topLeft());
        TrayClick click = TrayClick::plain(TrayButton::left, Qt::NoModifier);
        // Close to the top right corner, so the panel has to shift left to stay on the screen and
        // still span this point.
        click.at = QPoint(area.right() - 30, area.top() + 6);
        shell->tray().clicked(click);
        QVERIFY(shell->popover().shown());
        const QRect panel = shell->popover().geometry();
        QVERIFY2(panel.left() <= click.at->x() && click.at->x() <= panel.right(),
                 "the panel is not by the click");
        QVERIFY2(panel.top() > click.at->y(), "the panel covers the icon");
    }

    void menuClosesThePanelFirst() {
        ModelFixture fixture;
        Settings(fixture.store).setWelcomed();
        Shell shell(fixture);
        shell->togglePopover();
        QVERIFY(shell->popover().shown());
        // Alt changes the left button's meaning, not the right one's: this still asks for the
        // menu.
        shell->tray().clicked(TrayClick::plain(TrayButton::right, Qt::AltModifier));
        QVERIFY(!shell->popover().shown());
        // The menu comes once the panel has gone, so that the panel's going does not take
        // the menu with it.
        QVERIFY(!shell->openMenu());
        QTRY_VERIFY(!shell->popover().isVisible());
        // By then the panel's focus has gone, or the wait for it has run out.
        fixture.clock.advance(menuWaitLimit);
        // Moving the test clock by the full limit makes the menu due whether or not the window
        // system reported the focus.
        QVERIFY(shell->openMenu());
        QCOMPARE(shell->openMenu()->actions().constFirst()->text(), QStringLiteral("Keep Awake is off"));
        shell->openMenu()->close();
    }

    void menuTogglesTheLoginItem() {
        ModelFixture fixture;
        Settings(fixture.store).setWelcomed();
        Shell shell(fixture);
        // Opens the menu anew at each call, so the entry's check mark is the one of that moment.
        // Null if the menu or the entry is missing; the callers check for that before they use the
        // pointer.
        const auto loginEntry = [&shell, &fixture] {
            shell->tray().showMenu();
            // The menu may be waiting for a window's focus to leave, so the longest wait is passed
            // at once.
            fixture.clock.advance(menuWaitLimit);
            if (!shell->openMenu())
                return static_cast<QAction*>(nullptr);
            for (QAction* action : shell->openMenu()->actions()) {
                if (action->text() == QLatin1String("Open at Login"))
                    return action;
            }
            // The cast keeps both kinds of return at the same type; a bare nullptr would not
            // compile in a lambda that deduces its return type.
            return static_cast<QAction*>(nullptr);
        };
        QAction* entry = loginEntry();
        QVERIFY(entry && !entry->isChecked());
        entry->trigger();
        // The change is read from the fixture's login item, not from the menu, so it shows that
        // the entry did the work.
        QVERIFY(fixture.loginItem.isEnabled());
        entry = loginEntry();
        QVERIFY(entry && entry->isChecked());
        entry->trigger();
        QVERIFY(!fixture.loginItem.isEnabled());
    }

    void settingsWindowIsMadeOnceAndBringsATaskbarEntry() {
        ModelFixture fixture;
        Shell shell(fixture);
        QCOMPARE(shell->activationPolicy(), ActivationPolicy::accessory);
        // Opened just so that openSettings has a panel to close.
        shell->togglePopover();
        shell->openSettings();
        QVERIFY(!shell->popover().shown());
        SettingsWindow* window = shell->settingsWindow();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Sorvanel Settings"));
        QCOMPARE(shell->activationPolicy(), ActivationPolicy::regular);

        // An offset the program would hardly choose by itself, so finding it again after reopening
        // means that the position was kept.
        window->move(window->pos() + QPoint(37, 21));
        const QPoint moved = window->pos();
        window->close();
        // The taskbar entry goes on a later turn than the window, so this one is waited for.
        QTRY_COMPARE(shell->activationPolicy(), ActivationPolicy::accessory);

        shell->openSettings();
        // The same pointer: closing hides the window and does not destroy it.
        QCOMPARE(shell->settingsWindow(), window);
        QCOMPARE(window->pos(), moved);
        QCOMPARE(shell->activationPolicy(), ActivationPolicy::regular);
    }

    // Escape closes the panel from whichever control the keyboard is on, the keep list too.
    void escapeClosesThePanel_data() {
        QTest::addColumn<QString>("focused");
        QTest::newRow("the Keep awake switch") << QStringLiteral("awakeSwitch");
        QTest::newRow("the duration pills") << QStringLiteral("awakeDurations");
        QTest::newRow("the keep list") << QStringLiteral("keepList");
    }

    void escapeClosesThePanel() {
        QFETCH(QString, focused);
        ModelFixture fixture;
        Settings(fixture.store).setWelcomed();
        // The file is on the desktop and read in before the panel opens, so the model is settled
        // when the keep list comes up.
        QVERIFY(TestSupport::writeFile(fixture.onDesktop(QStringLiteral("notes.txt"))));
        Shell shell(fixture);
        shell.model.refreshDesktop();
        QVERIFY(fixture.settle());
        shell->togglePopover();
        Popover& popover = shell->popover();
        QVERIFY(popover.shown());
        // The controls can take the keyboard focus once the window is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&popover));
        QWidget* target = nullptr;
        if (focused == QLatin1String("keepList")) {
            // The keep list starts folded away, and a hidden widget cannot take the focus; its
            // toggle has to open it first.
            popover.findChild<QAbstractButton*>(QStringLiteral("keepToggle"))->click();
            target = popover.findChild<QListView*>();
        } else {
            target = popover.findChild<QWidget*>(focused);
        }
        QVERIFY(target);
        QTRY_VERIFY(target->isVisible());
        target->setFocus(Qt::TabFocusReason);
        // keyClick delivers the key to its target with or without focus, so the focus needs a
        // check of its own.
        QVERIFY(target->hasFocus());
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(!popover.shown());
    }

    void escapeAndCtrlWCloseTheSettings_data() {
        QTest::addColumn<int>("key");
        // Key and modifiers travel as plain ints and are turned back into their Qt types at the
        // key click.
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
    }

    void escapeAndCtrlWCloseTheSettings() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        ModelFixture fixture;
        Shell shell(fixture);
        shell->openSettings();
        SettingsWindow* window = shell->settingsWindow();
        QVERIFY(window && window->isVisible());
        window->activateWindow();
        // Qt matches a window's shortcuts while that window is active, so the key must not be sent
        // earlier.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QWidget* picker = window->findChild<QWidget*>(QStringLiteral("appearancePicker"));
        // The key goes to a control inside the window, as it would for a user in the middle of a
        // change, and has to close the window from there.
        picker->setFocus(Qt::TabFocusReason);
        QTest::keyClick(picker, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!window->isVisible());
        QTRY_COMPARE(shell->activationPolicy(), ActivationPolicy::accessory);
    }

    void aboutShowsTheVersionAndNoTaskbarEntry() {
        ModelFixture fixture;
        Shell shell(fixture);
        shell->togglePopover();
        shell->showAbout();
        QVERIFY(!shell->popover().shown());
        QVERIFY(shell->aboutDialog() && shell->aboutDialog()->isVisible());
        QCOMPARE(shell->aboutDialog()->versionText(), QStringLiteral("Version ") + AppInfo::version());
        // Text sizes are the layout's points, as in the panel: 11 for the credits.
        const auto* credits = shell->aboutDialog()->findChild<QLabel*>(QStringLiteral("credits"));
        QVERIFY(credits);
        // Measured in pixels, because a size given in typographic points would change with the
        // screen's resolution.
        QCOMPARE(QFontInfo(credits->font()).pixelSize(), 11);
        QVERIFY(shell->aboutDialog()->findChild<QLabel*>(QStringLiteral("credits")));
        QCOMPARE(
            shell->aboutDialog()->findChild<QLabel*>(QStringLiteral("credits"))->text(),
            QStringLiteral("Keeps your Mac awake when you need it, and sweeps your desktop into tidy dated "
                           "folders."));
        // Unlike the settings window, the dialog leaves the program without a taskbar entry.
        QCOMPARE(shell->activationPolicy(), ActivationPolicy::accessory);
        shell->aboutDialog()->close();
    }

    // The panel's Settings button and the settings' About button reach the shell, which
    // closes the panel on the way.
    void viewsAskTheShell() {
        ModelFixture fixture;
        Settings(fixture.store).setWelcomed();
        Shell shell(fixture);
        shell->togglePopover();
        QVERIFY(shell->popover().shown());
        auto* settings = shell->popover().findChild<QAbstractButton*>(QStringLiteral("settingsButton"));
        QVERIFY(settings);
        // Pressed through the button itself, so the whole way from the view to the shell is tested
        // and not just the shell's own method.
        settings->click();
        QVERIFY(!shell->popover().shown());
        SettingsWindow* window = shell->settingsWindow();
        QVERIFY(window && window->isVisible());
        QVERIFY(!shell->aboutDialog());

        // The panel is opened again, so that the About button too has one to close.
        shell->togglePopover();
        QVERIFY(shell->popover().shown());
        auto* about = window->findChild<QAbstractButton*>(QStringLiteral("aboutButton"));
        QVERIFY(about);
        about->click();
        QVERIFY(!shell->popover().shown());
        QVERIFY(shell->aboutDialog() && shell->aboutDialog()->isVisible());
        shell->aboutDialog()->close();
        window->close();
    }

    // A panel preview can start with the keep list open; the tray's panel starts closed.
    void previewCanOpenTheKeepList_data() {
        QTest::addColumn<bool>("expand");
        QTest::newRow("closed") << false;
        QTest::newRow("--expand-keep") << true;
    }
    void previewCanOpenTheKeepList() {
        QFETCH(bool, expand);
        ModelFixture fixture;
        QStringList options{QStringLiteral("--preview"), QStringLiteral("--only"), QStringLiteral("panel")};
        if (expand)
            options.append(QStringLiteral("--expand-keep"));
        Shell shell(fixture, options);
        QVERIFY(shell->panelWindow());
        const auto* preview = shell->panelWindow()->findChild<TidyCard*>();
        const auto* tray = shell->popover().findChild<TidyCard*>();
        // Two cards exist at once, one in the preview window and one in the tray's panel, and each
        // has its own keep list state.
        QVERIFY(preview && tray);
        QCOMPARE(preview->stays()->on(), expand);
        // Checked in both rows: the option must not reach the tray's panel.
        QVERIFY(!tray->stays()->on());
    }

    // A click on the icon before the first-run panel came means the user is already at
    // it: a panel they opened and closed does not open again by itself.
    void firstRunPanelGivesWayToAClick() {
        // Not marked as welcomed, so a first-run panel is due and the click has something to
        // cancel.
        ModelFixture fixture;
        Shell shell(fixture);
        QVERIFY(!shell->popover().isVisible());
        // This comes before the test clock has moved at all, so the first-run panel cannot have
        // opened yet.
        shell->tray().clicked(TrayClick::plain(TrayButton::left, Qt::NoModifier));
        QVERIFY(shell->popover().shown());
        shell->tray().clicked(TrayClick::plain(TrayButton::left, Qt::NoModifier));
        QTRY_VERIFY(!shell->popover().isVisible());
        fixture.clock.advance(firstRunWait + 1s); // past the moment the first-run panel would open
        QVERIFY2(!shell->popover().isVisible(), "the first-run panel reopened after the user closed it");
    }

    // This desktop's tray never says where the icon is (and shows it over no D-Bus host): the
    // first-run panel looks for the icon's place for a while, then opens without it.
    void firstRunOpensThePanelOnce() {
        ModelFixture fixture;
        {
            // In a scope of its own, so this shell is gone before the second one starts on the
            // same store.
            Shell shell(fixture);
            // The welcome is marked as given at launch, before the panel is seen: a program closed
            // during the wait does not greet again.
            QVERIFY(Settings(fixture.store).welcomed());
            QVERIFY(!shell->tray().overDBus());
            fixture.clock.advance(AppDelegate::firstRunDelay);
            QVERIFY(!shell->popover().isVisible());
            // The first delay has passed already, so this takes off that part and stops one
            // millisecond short of the last attempt.
            fixture.clock.advance(firstRunWait - AppDelegate::firstRunDelay - 1ms);
            QVERIFY2(!shell->popover().isVisible(), "the panel gave up on the icon's place early");
            fixture.clock.advance(1ms);
            QVERIFY(shell->popover().shown());
        }
        // Same store, new shell: what the first launch wrote is all that holds the panel back
        // here.
        Shell again(fixture);
        fixture.clock.advance(firstRunWait + 1s);
        QVERIFY2(!again->popover().isVisible(), "the panel opened by itself at a second launch");
    }

    // The menu waits for a window of ours that has gone to give up the focus, which the
    // window system may never say; it comes at the end of the wait all the same.
    void menuWaitsForTheFocusToLeaveAWhileOnly() {
        ModelFixture fixture;
        Settings(fixture.store).setWelcomed();
        Shell shell(fixture);
        // A plain window of this process is enough to hold the focus; it need not be one the shell
        // knows.
        QWidget leaving;
        leaving.show();
        leaving.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&leaving));
        leaving.hide();
        QCoreApplication::processEvents();
        // Some window systems deactivate the program as soon as its window hides. There is nothing
        // to wait for then, and the checks below would fail for no fault of the shell.
        if (QGuiApplication::applicationState() != Qt::ApplicationActive)
            QSKIP("this window system takes the focus away with the window");
        shell->tray().showMenu();
        QCoreApplication::processEvents();
        QVERIFY2(!shell->openMenu(), "the menu came while the focus was still leaving");
        // 699 of the 700 milliseconds: the menu must still hold back here and come with the last
        // one.
        fixture.clock.advance(menuWaitLimit - 1ms);
        QCoreApplication::processEvents();
        QVERIFY(!shell->openMenu());
        fixture.clock.advance(1ms);
        QVERIFY(shell->openMenu());
        shell->openMenu()->close();
    }

    void previewShowsItsWindowsAndLeavesTheWelcome_data() {
        // One row for each choice of windows; the two flags say which of them has to exist.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<bool>("settings");
        QTest::newRow("both") << QStringList{QStringLiteral("--preview")} << true << true;
        QTest::newRow("only panel") << QStringList{QStringLiteral("--preview"), QStringLiteral("--only"),
                                                   QStringLiteral("panel")}
                                    << true << false;
        QTest::newRow("only settings")
            << QStringList{QStringLiteral("--preview"), QStringLiteral("--only"), QStringLiteral("settings")}
            << false << true;
    }
    void previewShowsItsWindowsAndLeavesTheWelcome() {
        QFETCH(QStringList, options);
        QFETCH(bool, panel);
        QFETCH(bool, settings);
        ModelFixture fixture;
        Shell shell(fixture, options);
        // Compared as a flag, so the row also fails when a window appears that was not asked for.
        QCOMPARE(shell->panelWindow() != nullptr, panel);
        QCOMPARE(shell->settingsWindow() != nullptr, settings);
        if (panel) {
            QCOMPARE(shell->panelWindow()->windowTitle(), QStringLiteral("Sorvanel Panel Preview"));
            QVERIFY(shell->panelWindow()->isVisible());
            // The preview's frame has neither title nor close button, although the window has a
            // title for the window system to list.
            QVERIFY(!(shell->panelWindow()->windowFlags() & Qt::WindowCloseButtonHint));
            QVERIFY(!(shell->panelWindow()->windowFlags() & Qt::WindowTitleHint));
            // Fixed places, the settings 440 to the right at the same height, so that previews
            // come out alike from run to run.
            QCOMPARE(shell->panelWindow()->pos(), QPoint(80, 80));
        }
        if (settings)
            QCOMPARE(shell->settingsWindow()->pos(), QPoint(520, 80));
        QCOMPARE(shell->activationPolicy(), ActivationPolicy::regular);
        // A preview leaves the greeting unused, so the first real launch still gets it.
        QVERIFY(!Settings(fixture.store).welcomed());
    }

    void previewOptionsReachTheModel() {
        ModelFixture fixture;
        const QString eyes = fixture.dir.filePath(QStringLiteral("eyes"));
        // The folder is made beforehand, so that the option has a place to write its images to.
        QDir().mkpath(eyes);
        Shell shell(fixture,
                    {QStringLiteral("--preview"), QStringLiteral("--awake"), QStringLiteral("--demo-keep"),
                     QStringLiteral("a.txt,,b.png"), QStringLiteral("--dump-eyes"), eyes,
                     QStringLiteral("--only"), QStringLiteral("panel")});
        // Keep Awake may take a while to become active, hence the long limit; the length of 30
        // minutes comes from the option itself.
        QTRY_VERIFY_WITH_TIMEOUT(shell.model.awake().active(), 10000);
        QCOMPARE(shell.model.awake().minutes(), 30);
        // The empty piece between the two commas is dropped, so three pieces give two names.
        QCOMPARE(shell.model.settings().keepNames(),
                 (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.png")}));
        QCOMPARE(QDir(eyes).entryList(QDir::Files).size(), 4);
    }

    // The demonstration tidy starts a moment after the preview is up, on the model's clock.
    void demoTidyStartsAfterAMoment() {
        ModelFixture fixture;
        Shell shell(fixture, {QStringLiteral("--preview"), QStringLiteral("--demo-tidy"),
                              QStringLiteral("--only"), QStringLiteral("panel")});
        // 1999 milliseconds: the tidy must not have begun. The one after it completes the two
        // seconds and starts it.
        fixture.clock.advance(2s - 1ms);
        QCOMPARE(shell.model.tidyState().phase(), TidyPhase::idle);
        fixture.clock.advance(1ms);
        QCOMPARE(shell.model.tidyState().phase(), TidyPhase::working);
    }

    void awakeAndAsleepLeaveKeepAwakeOff() {
        ModelFixture fixture;
        Shell shell(fixture, {QStringLiteral("--preview"), QStringLiteral("--asleep"),
                              QStringLiteral("--awake"), QStringLiteral("--only"), QStringLiteral("panel")});
        QVERIFY(!shell.model.awake().active());
    }

    void withoutATrayThePanelIsAWindow() {
        ModelFixture fixture;
        Settings(fixture.store).setWelcomed();
        // No tray, so the panel has nothing to hang from; the welcome is already marked, so it is
        // not the first run that brings the window up.
        Shell shell(fixture, {}, false);
        QVERIFY(shell->panelWindow() && shell->panelWindow()->isVisible());
        QCOMPARE(shell->panelWindow()->windowTitle(), QStringLiteral("Sorvanel"));
        // Closed first, so that showPanel has to bring the window back and not merely find it
        // open.
        shell->panelWindow()->close();
        shell->showPanel();
        QVERIFY(shell->panelWindow()->isVisible());
        QVERIFY(!shell->popover().isVisible());
    }

    void secondLaunchShowsAndNeverCloses() {
        ModelFixture fixture;
        Settings(fixture.store).setWelcomed();
        Shell shell(fixture);
        shell->showPanel();
        QVERIFY(shell->popover().shown());
        // The second call is the point: a toggle would close the panel here, but starting the
        // program again must leave it open.
        shell->showPanel();
        QVERIFY(shell->popover().shown());
    }
};

// Supplies the program's main function for this class. The include after it is needed because a
// Q_OBJECT class defined in a source file has its moc output compiled along with that file.
SORVANEL_TEST_MAIN(AppDelegateTest)
#include "tst_AppDelegate.moc"
