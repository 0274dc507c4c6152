// SPDX-License-Identifier: GPL-3.0-or-later
#include "../model/ModelFixture.h"

#include "AnimationClock.h"
#include "AppearanceBinder.h"
#include "CountBadge.h"
#include "KeepListModel.h"
#include "KeepListView.h"
#include "KeepToggle.h"
#include "PanelView.h"
#include "PillPicker.h"
#include "PlainGlyphButton.h"
#include "RollingLabel.h"
#include "SecondaryButton.h"
#include "StatusPill.h"
#include "TestSupport.h"
#include "Theme.h"
#include "ThemedLabel.h"
#include "TidyButton.h"
#include "TidyMark.h"
#include "ToggleSwitch.h"

#include <QListView>
#include <QScrollBar>
#include <QtTest>

namespace {

// The animations' clock stands still unless a test moves it.
double g_animationSeconds = 1000;

} // namespace

// Tests the whole panel through its parts, which are looked up by object name. Each test function,
// and each of its data rows, gets a new fixture, model and panel. The usual path is to change the
// model or click a part, let catchUp() deliver the result, then read what the parts show.
class TestPanelView : public QObject {
    Q_OBJECT

    std::unique_ptr<ModelFixture> f;
    // Declared after the fixture, so it is destroyed first; the panel refers to the model that the
    // fixture owns.
    std::unique_ptr<PanelView> panel;

    // Usable only between init() and cleanup(), while the fixture exists.
    AppModel& model() { return *f->model; }

    // Finds a part by type and object name, at any depth in the panel. A missing part ends the run
    // through qFatal(): QVERIFY cannot be used in a function that returns a value, and callers use
    // the pointer unchecked.
    template<class T>
    T* part(const char* name) {
        T* found = panel->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("the panel has no %s", name);
        return found;
    }

    // Asks whether the part would be visible if the panel were, so the answer depends on the parts
    // between the two and not on the state of the window.
    bool shows(const char* name) { return part<QWidget>(name)->isVisibleTo(panel.get()); }
    QString subtitle() { return part<RollingLabel>("tidySubtitle")->text(); }

    // Lets background listings, the panel's queued re-read and its layout catch up.
    void catchUp() {
        // A failure here is recorded, but QVERIFY only returns from this helper; the calling test
        // goes on to its next line.
        QVERIFY(f->settle());
        // Handling the first batch can post more events, a new layout for example; the second pass
        // takes those.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Moves the animations' clock past every spring.
    void finishAnimations() {
        // The time source returns this variable, so adding to it moves animation time without
        // waiting. The fixture's own clock, which sessions and tidy phases follow, is not touched.
        g_animationSeconds += 5;
        // Moving the time alone draws no frame; the tick makes the running animations read the new
        // time and reach their ends.
        AnimationClock::shared().tickNow();
        QCoreApplication::processEvents();
    }

    // Writes "item 1.txt" up to the count and has the model list them. With 0 it writes nothing
    // but still refreshes, so the model has listed an empty desktop.
    void putOnDesktop(int count) {
        for (int i = 1; i <= count; ++i)
            QVERIFY(TestSupport::writeFile(f->onDesktop(QStringLiteral("item %1.txt").arg(i))));
        model().refreshDesktop();
        catchUp();
    }

    // The index is the position among the pills, from 0. The click goes to the picker itself,
    // which works out the pill from the point.
    void clickPill(int index) {
        auto* pills = part<PillPicker>("awakeDurations");
        QTest::mouseClick(pills, Qt::LeftButton, {}, pills->cellRect(index).center().toPoint());
        catchUp();
    }

private Q_SLOTS:
    // The animation clock is shared by the whole process, so its time source is set once. The time
    // carries over from test to test and only moves forward, as nothing sets it back.
    void initTestCase() {
        ModelFixture::initProcess();
        AnimationClock::shared().setTimeSource([] { return g_animationSeconds; });
    }

    void init() {
        f = std::make_unique<ModelFixture>();
        // The archive folder is stored before the model is made, so the setting is in place from
        // the model's beginning.
        QVERIFY(f->store.set(QStringLiteral("archivePath"), f->archive()));
        f->createModel();
        panel = std::make_unique<PanelView>(model());
        panel->show();
        // The tests read layout and send clicks, so each one starts only when the window is on
        // screen and the first listing is in.
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        catchUp();
    }

    // The panel goes first because it still refers to the model inside the fixture.
    void cleanup() {
        panel.reset();
        f.reset();
        // A binder puts its scheme's palette on the application too.
        QApplication::setPalette(QPalette());
    }

    // Tab goes switch → duration pills → "Keep the screen on"; the arrows then pick a length.
    void keyboardReachesTheDurations() {
        // Tab moves the focus only within an active window.
        panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel.get()));
        auto* awakeSwitch = part<ToggleSwitch>("awakeSwitch");
        auto* pills = part<PillPicker>("awakeDurations");
        awakeSwitch->setFocus(Qt::TabFocusReason);
        QTest::keyClick(awakeSwitch, Qt::Key_Tab);
        // On failure the message names the widget that got the focus instead.
        QVERIFY2(pills->hasFocus(), qPrintable(QApplication::focusWidget()->objectName()));

        // Nothing is selected yet, so the first press of Right lands on pill 0 and also starts a
        // session: moving with the arrows chooses at once, without a confirming key.
        QTest::keyClick(pills, Qt::Key_Right);
        QVERIFY(ModelFixture::answered(model()));
        catchUp();
        QCOMPARE(pills->selectedIndex(), 0);
        QVERIFY(model().awake().active());
        QTest::keyClick(pills, Qt::Key_Right);
        QVERIFY(ModelFixture::answered(model()));
        catchUp();
        QCOMPARE(pills->selectedIndex(), 1);
        // Left goes from pill 1 back to pill 0, so the session is changed to the shorter length
        // and not stopped.
        QTest::keyClick(pills, Qt::Key_Left);
        QVERIFY(ModelFixture::answered(model()));
        catchUp();
        QCOMPARE(pills->selectedIndex(), 0);

        // One Tab leaves the whole row of pills, whichever of them is selected; the picker is a
        // single stop.
        QTest::keyClick(pills, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        QVERIFY(next);
        // The focus lands on a child of the "keepScreenOn" part and not on the part itself, so the
        // parent is compared.
        QCOMPARE(next->parentWidget(), part<QWidget>("keepScreenOn"));
    }

    // The pill numbers are positions in 5, 15, 30, 60, 120 and 300 minutes, then no end: 30
    // minutes lights pill 2 and a session without end pill 6. -1 means that none is lit.
    void keepAwakeStates_data() {
        QTest::addColumn<int>("minutes"); // -1: no session
        QTest::addColumn<bool>("screenOn");
        QTest::addColumn<int>("secondsLater");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<int>("litPill");

        QTest::newRow("idle") << -1 << true << 0 << "Idle"
                              << "Your Mac sleeps as normal" << -1;
        QTest::newRow("awake without end") << 0 << true << 0 << "Awake"
                                           << "Mac and screen stay awake" << 6;
        QTest::newRow("awake for 30 minutes") << 30 << true << 0 << "30 min left"
                                              << "Mac and screen stay awake" << 2;
        QTest::newRow("two hours, screen may sleep") << 120 << false << 0 << "2 h 00 min left"
                                                     << "Mac stays awake" << 4;
        // The time left is rounded up to whole minutes: 300 - 61 = 239 seconds, or 3:59, which
        // shows as 4.
        QTest::newRow("five minutes, a minute on") << 5 << true << 61 << "4 min left"
                                                   << "Mac and screen stay awake" << 0;
    }

    void keepAwakeStates() {
        QFETCH(int, minutes);
        QFETCH(bool, screenOn);
        QFETCH(int, secondsLater);
        QFETCH(QString, status);
        QFETCH(QString, headline);
        QFETCH(int, litPill);

        // Set and answered before the session starts, so that the session begins with the screen
        // choice under test.
        model().settings().setKeepDisplayOn(screenOn);
        QVERIFY(ModelFixture::answered(model()));
        // 0 is a real length, a session without end, so only negative values mean that none is
        // started.
        if (minutes >= 0)
            model().startAwake(minutes);
        QVERIFY(ModelFixture::answered(model()));
        // Moves the fixture's clock after the session has begun, so the time counts against its
        // length.
        f->clock.advance(std::chrono::seconds(secondsLater));
        catchUp();

        const bool awake = minutes >= 0;
        QCOMPARE(model().awake().active(), awake);
        QCOMPARE(part<StatusPill>("statusPill")->text(), status);
        QCOMPARE(part<StatusPill>("statusPill")->on(), awake);
        QCOMPARE(part<ThemedLabel>("awakeSubtitle")->text(), headline);
        QCOMPARE(part<PillPicker>("awakeDurations")->selectedIndex(), litPill);
        QCOMPARE(part<ToggleSwitch>("awakeSwitch")->isChecked(), awake);
    }

    void tidyStates_data() {
        QTest::addColumn<int>("items");
        QTest::addColumn<bool>("tidyFirst");
        QTest::addColumn<bool>("access");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("badge"); // empty: no badge
        QTest::addColumn<bool>("tidyEnabled");
        QTest::addColumn<bool>("undoEnabled");

        QTest::newRow("one item") << 1 << false << true << "1 item on your desktop"
                                  << "1" << true << false;
        QTest::newRow("twelve items") << 12 << false << true << "12 items on your desktop"
                                      << "12" << true << false;
        QTest::newRow("none") << 0 << false << true << "Nothing to tidy"
                              << "" << false << false;
        // The tidy empties the desktop of its two items, so "Nothing to tidy" would apply as well;
        // the last result takes its place. There is something to undo but nothing to tidy, hence
        // the two button states.
        QTest::newRow("a last tidy wins over nothing to tidy")
            << 2 << true << true << "Last tidy 2 hours ago \u00b7 2 items"
            << "" << false << true;
        QTest::newRow("no access") << 0 << false << false << "Allow Desktop access when macOS asks"
                                   << "" << false << false;
    }

    void tidyStates() {
        QFETCH(int, items);
        QFETCH(bool, tidyFirst);
        QFETCH(bool, access);
        QFETCH(QString, subtitle);
        QFETCH(QString, badge);
        QFETCH(bool, tidyEnabled);
        QFETCH(bool, undoEnabled);

        putOnDesktop(items);
        if (tidyFirst) {
            // The clock moves on only after the run is over, so the subtitle has a finished tidy
            // to date: exactly two hours ago.
            QVERIFY(f->runTidy(false));
            f->clock.advance(std::chrono::hours(2));
        }
        if (!access) {
            // Removing the folder stands in for denied access: the listing fails, which the panel
            // must tell apart from a desktop that is merely empty.
            QVERIFY(QDir(ModelFixture::desktopFolder()).removeRecursively());
            model().refreshDesktop();
        }
        catchUp();

        // The local variable made by QFETCH hides the method of the same name, so this-> is
        // needed.
        QCOMPARE(this->subtitle(), subtitle);
        // The badge is hidden when there is nothing to count, so its text is read only when one is
        // expected.
        QCOMPARE(shows("countBadge"), !badge.isEmpty());
        if (!badge.isEmpty())
            QCOMPARE(part<CountBadge>("countBadge")->text(), badge);
        QCOMPARE(part<TidyButton>("tidyButton")->isEnabled(), tidyEnabled);
        QCOMPARE(part<TidyButton>("tidyButton")->text(), QStringLiteral("Tidy now"));
        QCOMPARE(part<SecondaryButton>("undoButton")->isEnabled(), undoEnabled);
        QCOMPARE(shows("privacyButton"), !access);
        QCOMPARE(part<TidyMark>("tidyMark")->locked(), !access);
    }

    // -1 means no animation is started. The other times are counted from its start on the
    // fixture's clock: working at 0, done at 1500 and at rest again by 3300 milliseconds.
    void tidyPhases_data() {
        QTest::addColumn<int>("msAfterStart");
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("clickStartsTidy");

        QTest::newRow("at rest with an item") << -1 << 1 << "Tidy now" << true << true;
        QTest::newRow("at rest with nothing: dimmed and inert") << -1 << 0 << "Tidy now" << false << false;
        // The desktop is empty here, yet the button must look enabled: during a phase the look
        // follows the phase and not the number of items.
        QTest::newRow("working: looks enabled, ignores clicks") << 0 << 0 << "Tidying\u2026" << true << false;
        QTest::newRow("done: looks enabled, ignores clicks") << 1500 << 1 << "Cleaned" << true << false;
        QTest::newRow("back at rest") << 3300 << 1 << "Tidy now" << true << true;
    }

    void tidyPhases() {
        QFETCH(int, msAfterStart);
        QFETCH(int, items);
        QFETCH(QString, title);
        QFETCH(bool, enabled);
        QFETCH(bool, clickStartsTidy);

        putOnDesktop(items);
        if (msAfterStart >= 0) {
            // Plays the phases without a real run, so tidying() stays false even while the button
            // says "Tidying…". That is what lets the check after the click tell whether the click
            // started a run.
            model().demoTidyAnimation();
            f->clock.advance(std::chrono::milliseconds(msAfterStart));
        }
        catchUp();
        auto* button = part<TidyButton>("tidyButton");
        QCOMPARE(button->text(), title);
        QCOMPARE(part<TidyMark>("tidyMark")->phase(), model().tidyState().phase());
        QCOMPARE(button->isEnabled(), enabled);

        // Taken before the click, since awaitRunResult() needs the number of pending timers from
        // before the run to compare with.
        const int pending = f->clock.pending();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(model().tidyState().tidying(), clickStartsTidy);
        if (clickStartsTidy) {
            // The result of the run must be in before the clock moves; 900 milliseconds later the
            // working phase is over and tidying() is false again.
            QVERIFY(f->awaitRunResult(pending));
            f->clock.advance(std::chrono::milliseconds(900));
            QVERIFY(!model().tidyState().tidying());
        }
    }

    void banner_data() {
        QTest::addColumn<bool>("lastResult");
        QTest::newRow("without a last result") << false;
        QTest::newRow("with a last result") << true;
    }

    void banner() {
        QFETCH(bool, lastResult);
        if (lastResult) {
            // A last result needs a run that had something to move, so one item is put on the
            // desktop first.
            putOnDesktop(1);
            QVERIFY(f->runTidy(false));
        }
        catchUp();
        QVERIFY(!shows("banner"));
        // Measured with the banner closed, after any tidy, so that the same height can be demanded
        // at the end.
        const int before = panel->contentHeight();

        model().setFlash(QStringLiteral("3 items couldn't be moved."));
        catchUp();
        // The panel grows by animation; without this the height would be read partway.
        finishAnimations();
        QVERIFY(shows("banner"));
        QCOMPARE(part<ThemedLabel>("bannerText")->text(), QStringLiteral("3 items couldn't be moved."));
        // The button that shows the result appears only if there is a last tidy whose folder it
        // can open.
        QCOMPARE(shows("bannerShow"), lastResult);
        QVERIFY2(panel->contentHeight() > before, "the panel did not grow to hold the banner");
        QCOMPARE(panel->sizeHint().height(), panel->contentHeight());

        if (lastResult) {
            QTest::mouseClick(part<SecondaryButton>("bannerShow"), Qt::LeftButton);
            // Opening the folder leaves the banner up, which is why it can still be closed below.
            QCOMPARE(f->opened, QStringList{model().tidyState().lastTidy()->folder});
        }
        QTest::mouseClick(part<PlainGlyphButton>("bannerClose"), Qt::LeftButton);
        // Closing clears the message in the model at once, while the banner itself is gone only
        // after its animation.
        QVERIFY(!model().flash());
        catchUp();
        finishAnimations();
        QVERIFY(!shows("banner"));
        QCOMPARE(panel->contentHeight(), before);
    }

    void durationPills_data() {
        QTest::addColumn<int>("running"); // -1: no session
        QTest::addColumn<int>("pill");
        QTest::addColumn<bool>("awake");
        QTest::addColumn<int>("minutes");

        // A stopped session still reports its length, so 30 minutes are expected although it is no
        // longer active.
        QTest::newRow("the lit pill stops the session") << 30 << 2 << false << 30;
        QTest::newRow("another pill restarts with its length") << 30 << 3 << true << 60;
        QTest::newRow("a pill while idle starts a session") << -1 << 0 << true << 5;
        // The last pill carries 0 minutes, the model's value for a session without end.
        QTest::newRow("infinity starts one without end") << -1 << 6 << true << 0;
    }

    void durationPills() {
        QFETCH(int, running);
        QFETCH(int, pill);
        QFETCH(bool, awake);
        QFETCH(int, minutes);
        // Started before the pill is clicked, so the click meets a session already running; a
        // negative length leaves the panel idle.
        if (running >= 0)
            model().startAwake(running);
        QVERIFY(ModelFixture::answered(model()));
        catchUp();

        clickPill(pill);
        QVERIFY(ModelFixture::answered(model()));
        catchUp();
        QCOMPARE(model().awake().active(), awake);
        QCOMPARE(model().awake().minutes(), minutes);
        // The lit pill follows the session: the clicked one while awake, none once it has stopped.
        QCOMPARE(part<PillPicker>("awakeDurations")->selectedIndex(), awake ? pill : -1);
    }

    // Also pins down the order of the pills, which the pill numbers in the other tests rely on:
    // index 2 is 30 minutes and index 6 is no end.
    void pillLabels() {
        QStringList labels;
        auto* pills = part<PillPicker>("awakeDurations");
        for (const QVariant& option : pills->options())
            labels << pills->label(option);
        const QStringList expected{QStringLiteral("5m"),    QStringLiteral("15m"), QStringLiteral("30m"),
                                   QStringLiteral("1h"),    QStringLiteral("2h"),  QStringLiteral("5h"),
                                   QStringLiteral("\u221e")};
        QCOMPARE(labels, expected);
    }

    void switchStartsTheDefaultLength_data() {
        QTest::addColumn<int>("defaultMinutes");
        QTest::addColumn<QString>("status");
        QTest::newRow("until turned off") << 0 << "Awake";
        QTest::newRow("fifteen minutes") << 15 << "15 min left";
    }

    void switchStartsTheDefaultLength() {
        QFETCH(int, defaultMinutes);
        QFETCH(QString, status);
        // Set before the switch is clicked, because turning it on uses the default length in the
        // settings at that time.
        model().settings().setDefaultMinutes(defaultMinutes);
        auto* toggle = part<ToggleSwitch>("awakeSwitch");

        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(ModelFixture::answered(model()));
        catchUp();
        QVERIFY(model().awake().active());
        QCOMPARE(model().awake().minutes(), defaultMinutes);
        QCOMPARE(part<StatusPill>("statusPill")->text(), status);

        QTest::mouseClick(toggle, Qt::LeftButton);
        catchUp();
        QVERIFY(!model().awake().active());
        QCOMPARE(part<StatusPill>("statusPill")->text(), QStringLiteral("Idle"));
    }

    void keepListOpensAndRowsKeep() {
        putOnDesktop(2);
        auto* toggle = part<KeepToggle>("keepToggle");
        // At 0 the tolerance of QCOMPARE for doubles vanishes, so the chevron has to rest at
        // exactly 0, here and again after closing.
        QCOMPARE(toggle->chevronDegrees(), 0.0);
        QCOMPARE(toggle->countText(), QStringLiteral("None"));
        QVERIFY(!shows("keepList"));
        const int closed = panel->contentHeight();

        QTest::mouseClick(toggle, Qt::LeftButton);
        catchUp();
        finishAnimations();
        QCOMPARE(toggle->chevronDegrees(), 90.0);
        QVERIFY(shows("keepList"));
        QVERIFY2(panel->contentHeight() > closed, "the panel did not grow to hold the keep list");

        auto* keepList = part<KeepListView>("keepList");
        const KeepListModel* rows = keepList->listModel();
        QCOMPARE(rows->rowCount(), 2);
        QWidget* list = keepList->listView()->viewport();
        // Taken once and used for both clicks: ticking a row must not move it, so the same point
        // meets the same row again.
        const QPoint first = keepList->listView()->visualRect(rows->index(0)).center();
        QTest::mouseClick(list, Qt::LeftButton, {}, first);
        catchUp();
        QCOMPARE(model().settings().keepNames(), QStringList{rows->name(0)});
        QCOMPARE(toggle->countText(), QStringLiteral("1 item"));
        // A kept item no longer counts as one to tidy: of the two on the desktop, one is left.
        QCOMPARE(subtitle(), QStringLiteral("1 item on your desktop"));

        QTest::mouseClick(list, Qt::LeftButton, {}, first);
        catchUp();
        QVERIFY(model().settings().keepNames().isEmpty());
        QCOMPARE(toggle->countText(), QStringLiteral("None"));

        QTest::mouseClick(toggle, Qt::LeftButton);
        catchUp();
        finishAnimations();
        QCOMPARE(toggle->chevronDegrees(), 0.0);
        QVERIFY(!shows("keepList"));
        // The height must return exactly to what it was, with nothing left over from the opened
        // list.
        QCOMPARE(panel->contentHeight(), closed);
    }

    // A 1366x768 screen with a 28-point top bar leaves 740: with the keep list of a full desktop
    // open the panel would be taller, so the list gives up rows and scrolls the rest.
    void keepListFitsAShortScreen() {
        // Thirty rows are far more than the list shows, so it opens at its maximum height and
        // makes the panel as tall as it gets.
        putOnDesktop(30);
        QTest::mouseClick(part<KeepToggle>("keepToggle"), Qt::LeftButton);
        catchUp();
        finishAnimations();
        auto* keepList = part<KeepListView>("keepList");
        const int tall = panel->contentHeight();
        // Guards the test itself: if the panel fitted anyway, the limit would change nothing and
        // the checks below would prove nothing.
        QVERIFY2(tall > 740, "the fixture's panel fits the short screen anyway");

        panel->setHeightLimit(740);
        catchUp();
        QVERIFY(panel->contentHeight() <= 740);
        // The list must give up no more than needed, so the panel may stay at most 2 below the
        // limit.
        QVERIFY(panel->contentHeight() >= 740 - 2);
        QCOMPARE(panel->sizeHint().height(), panel->contentHeight());
        QVERIFY(keepList->height() < KeepListView::listHeight(30, 196));
        QVERIFY(shows("keepList"));
        // A maximum above 0 means that rows lie out of view and can be scrolled to.
        QVERIFY(keepList->listView()->verticalScrollBar()->maximum() > 0);
        // This bar is a separate widget, found by name; the list's own scroll bar only supplies
        // the range checked above.
        auto* bar = keepList->findChild<QScrollBar*>(QStringLiteral("overlayScrollBar"));
        QVERIFY(bar && bar->isVisibleTo(panel.get()));

        // On a tall screen again it takes its usual height.
        panel->setHeightLimit(0);
        // A limit of 0 means none, so the list must grow back to the height it had before and not
        // stay shortened.
        catchUp();
        QCOMPARE(panel->contentHeight(), tall);
    }

    // The panel draws in the scheme of its window, which the binder keeps with the model's.
    void followsTheColourScheme() {
        // Local to the test, so the binder is gone before cleanup() destroys the panel it was
        // bound to.
        AppearanceBinder binder(model());
        binder.bind(panel.get());
        // Establishes that the panel starts light, as the dark checks would otherwise show no
        // change.
        QVERIFY(!Theme::of(part<TidyButton>("tidyButton")).dark);
        model().settings().setAppearance(Appearance::dark);
        catchUp();
        QVERIFY(model().darkScheme());
        // Samples a button, a label and the keep list, so that the scheme is seen to reach
        // different kinds of parts and not just the panel's window.
        for (const char* name : {"tidyButton", "awakeSubtitle", "keepList"})
            QVERIFY2(Theme::of(part<QWidget>(name)).dark, name);
        // The label takes its colour from its palette, so that must have been replaced as well,
        // not only the scheme it reports.
        QCOMPARE(part<ThemedLabel>("awakeSubtitle")->palette().color(QPalette::WindowText),
                 Theme{true}.mutedText());
    }
};

// As the test class is defined in this .cpp, the .moc included after it supplies the code Q_OBJECT
// needs.
SORVANEL_TEST_MAIN(TestPanelView)
#include "tst_PanelView.moc"
