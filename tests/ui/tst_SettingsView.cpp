// SPDX-License-Identifier: GPL-3.0-or-later
#include "../model/ModelFixture.h"
#include "AppearanceBinder.h"
#include "ArchiveRow.h"
#include "ElidedLabel.h"
#include "KeepListView.h"
#include "OptionRow.h"
#include "PillMenu.h"
#include "PillPicker.h"
#include "ScheduleRows.h"
#include "SettingsLabels.h"
#include "SettingsShots.h"
#include "SettingsView.h"
#include "SwitchRow.h"
#include "TestSupport.h"
#include "Theme.h"
#include "ThemedLabel.h"
#include "ToggleSwitch.h"
#include "UiFont.h"

#include <QMenu>
#include <QtTest>

namespace {

// Runs the views' queued re-reads and the layout passes they start.
void settleViews() {
    // Delivering one event can post another, such as a layout request, so the queue is sent
    // several times; the fixed count keeps a view that posts without end from hanging a test. Only
    // queued events are delivered here, so nothing waits for time to pass.
    for (int pass = 0; pass < 10; ++pass)
        QCoreApplication::sendPostedEvents();
}

// The settings as a window lays them out, without showing one.
void showOffScreen(SettingsView& view) {
    // The attribute must be set before show(), which then lays the widgets out and marks them
    // visible without putting a window on the screen.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    // Callers read heights, texts and visibility straight after this, so the layout work that
    // show() queues has to be done by then.
    settleViews();
}

// Finds an item by its whole text and gives null if none matches. The callers trigger the result
// directly, so the text they pass has to be exactly the menu's label.
QAction* menuItem(PillMenu* menu, const QString& text) {
    const QList<QAction*> actions = menu->buildMenu()->actions();
    for (QAction* action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

// The label and path tests call plain functions with tables of input. The others build a
// SettingsView on a model from their own ModelFixture, change something on one side and check the
// other: the model's value at once, the view only after settleViews(), because its re-reads are
// queued.
class tst_SettingsView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once, ahead of the first test, so the process is prepared before any
    // fixture or model exists.
    void initTestCase() { ModelFixture::initProcess(); }
    // A binder puts its scheme's palette on the application too.
    void cleanup() { QApplication::setPalette(QPalette()); }
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row. Renaming one without the other breaks the pair, and QFETCH then finds no data.
    void ageLabels_data();
    void ageLabels();
    void weekdayLabels_data();
    void weekdayLabels();
    void scheduleRows_data();
    void scheduleRows();
    void archivePathWithTilde_data();
    void archivePathWithTilde();
    void longArchivePathLosesItsMiddle();
    void previewFollowsTheGrouping();
    void controlsWriteThroughTheModel();
    void tabReachesThePickersInReadingOrder();
    void shotsRenderEveryScheduleInBothSchemes();
};

void tst_SettingsView::ageLabels_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("label");
    QTest::newRow("0") << 0 << QStringLiteral("Of any age");
    QTest::newRow("1") << 1 << QStringLiteral("Older than a day");
    QTest::newRow("3") << 3 << QStringLiteral("Older than 3 days");
    QTest::newRow("7") << 7 << QStringLiteral("Older than a week");
    QTest::newRow("30") << 30 << QStringLiteral("Older than a month");
    // A stored age need not be one the menu offers. It still gets a label, through the same
    // counting form as 3 days.
    QTest::newRow("14, not offered") << 14 << QStringLiteral("Older than 14 days");
}

void tst_SettingsView::ageLabels() {
    QFETCH(int, days);
    QFETCH(QString, label);
    QCOMPARE(SettingsLabels::age(days), label);
}

void tst_SettingsView::weekdayLabels_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("label");
    // The numbers run from 1 for Sunday to 7 for Saturday, unlike Qt::DayOfWeek, where 1 is Monday
    // and 7 is Sunday. A number passed to Qt's own day functions needs converting first.
    QTest::newRow("1 is Sunday") << 1 << QStringLiteral("Sunday");
    QTest::newRow("2 is Monday") << 2 << QStringLiteral("Monday");
    QTest::newRow("7 is Saturday") << 7 << QStringLiteral("Saturday");
    // Numbers out of range go to the nearer end and do not wrap around: 0 becomes 1, and 9 becomes
    // 7 rather than 2.
    QTest::newRow("0 clamps to Sunday") << 0 << QStringLiteral("Sunday");
    QTest::newRow("9 clamps to Saturday") << 9 << QStringLiteral("Saturday");
}

void tst_SettingsView::weekdayLabels() {
    QFETCH(int, number);
    QFETCH(QString, label);
    // The locale is given outright so that the expected English names hold whatever language the
    // machine runs in.
    QCOMPARE(SettingsLabels::weekday(number, QLocale(QLocale::English, QLocale::UnitedStates)), label);
}

void tst_SettingsView::scheduleRows_data() {
    QTest::addColumn<AutoTidy>("schedule");
    QTest::addColumn<bool>("timeRow");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("weekday");
    // The empty title is only a filler: the test compares titles just for the rows whose time row
    // shows.
    QTest::newRow("off") << AutoTidy::off << false << QString() << false;
    QTest::newRow("daily") << AutoTidy::daily << true << QStringLiteral("At") << false;
    QTest::newRow("weekly") << AutoTidy::weekly << true << QStringLiteral("At") << true;
    // The day of the month is part of the title here, so the weekday menu stays hidden as it does
    // for a daily schedule.
    QTest::newRow("monthly") << AutoTidy::monthly << true << QStringLiteral("On the 1st at") << false;
}

void tst_SettingsView::scheduleRows() {
    QFETCH(AutoTidy, schedule);
    QFETCH(bool, timeRow);
    QFETCH(QString, title);
    QFETCH(bool, weekday);
    ModelFixture fixture;
    AppModel& model = fixture.createModel();
    SettingsView view(model);
    showOffScreen(view);
    // Measured before the schedule changes, as the yardstick for the last check. "daily" sets the
    // value the model already has and must keep at least this height, while "off" has to end up
    // lower.
    const int before = view.height();
    model.settings().setAutoTidy(schedule);
    settleViews();

    const auto* rows = view.findChild<ScheduleRows*>();
    QCOMPARE(rows->scheduleMenu()->currentLabel(), autoTidyLabel(schedule));
    // isVisibleTo() asks whether the row would show whenever the view does, so it reflects the
    // hiding done inside the view and not the state of the window itself.
    QCOMPARE(rows->timeRow()->isVisibleTo(&view), timeRow);
    if (timeRow) {
        QCOMPARE(rows->timeRow()->title(), title);
        QVERIFY(rows->hourMenu()->isVisibleTo(&view));
    }
    QCOMPARE(rows->weekdayMenu()->isVisibleTo(&view), weekday);
    // Compared with timeRow in both directions: a hint left showing under "off" fails just as a
    // missing one does under "daily".
    QVERIFY2(view.findChild<ThemedLabel*>(QStringLiteral("asleepHint"))->isVisibleTo(&view) == timeRow,
             "the asleep hint shows exactly while the schedule is on");
    // The model starts daily: a window that shows fewer rows is shorter.
    QVERIFY2(timeRow ? view.height() >= before : view.height() < before, "the window follows its rows");
}

void tst_SettingsView::archivePathWithTilde_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    // Home by itself becomes a bare tilde, with no slash after it.
    QTest::newRow("home itself") << QStringLiteral("/home/ana") << QStringLiteral("~");
    QTest::newRow("below home") << QStringLiteral("/home/ana/Documents/Desktop")
                                << QStringLiteral("~/Documents/Desktop");
    QTest::newRow("trailing slash") << QStringLiteral("/home/ana/Archive/") << QStringLiteral("~/Archive");
    // "/home/anabel" begins with "/home/ana", so a plain prefix test would give "~bel/Archive".
    // Home has to end at a slash or at the end of the path to count.
    QTest::newRow("a sibling that shares the start")
        << QStringLiteral("/home/anabel/Archive") << QStringLiteral("/home/anabel/Archive");
    QTest::newRow("elsewhere") << QStringLiteral("/srv/archive") << QStringLiteral("/srv/archive");
}

void tst_SettingsView::archivePathWithTilde() {
    QFETCH(QString, path);
    QFETCH(QString, shown);
    // Home is passed in, so the table does not depend on the account that runs the test.
    QCOMPARE(ArchiveRow::tildePath(path, QStringLiteral("/home/ana")), shown);
}

void tst_SettingsView::longArchivePathLosesItsMiddle() {
    ModelFixture fixture;
    AppModel& model = fixture.createModel();
    // Built on the real home folder, because the view shortens against that one, and long enough
    // that the label cannot show it whole.
    const QString deep =
        QDir::homePath() +
        QStringLiteral("/Documents/Projects/Clients/Northwind Traders/2026/Quarterly Reports/"
                       "Scans and Receipts/Desktop Archive");
    model.settings().setArchivePath(deep);
    SettingsView view(model);
    showOffScreen(view);
    const ElidedLabel* label = view.findChild<ArchiveRow*>()->pathLabel();
    // text() keeps the full shortened path while shownText() is what fits. The checks below need
    // the ellipsis and both ends in the latter, which rules out cutting at the start or the end.
    QCOMPARE(label->text(), ArchiveRow::tildePath(deep, QDir::homePath()));
    const QString shown = label->shownText();
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY2(shown.startsWith(QStringLiteral("~/Doc")), qPrintable(shown));
    QVERIFY2(shown.endsWith(QStringLiteral("Archive")), qPrintable(shown));
}

void tst_SettingsView::previewFollowsTheGrouping() {
    ModelFixture fixture;
    AppModel& model = fixture.createModel();
    SettingsView view(model);
    showOffScreen(view);
    // The same label is read before and after the change, so it has to be updated in place; a view
    // that replaced it would leave this pointer dangling.
    const auto* preview = view.findChild<ThemedLabel*>(QStringLiteral("previewHint"));
    // The sentence counts on the fixture's today being 3 December 2026. Grouping by day gives
    // three levels, for the year, the month and the day; by month, the last one drops off.
    QCOMPARE(preview->text(),
             QStringLiteral("Today\u2019s tidy would go into \u201C2026/202612-Dec/2026 December 03\u201D."));
    model.settings().setGrouping(Grouping::month);
    settleViews();
    QCOMPARE(preview->text(), QStringLiteral("Today\u2019s tidy would go into \u201C2026/202612-Dec\u201D."));
}

void tst_SettingsView::controlsWriteThroughTheModel() {
    ModelFixture fixture;
    for (int i = 1; i <= 10; ++i)
        TestSupport::writeFile(fixture.onDesktop(QStringLiteral("note %1.txt").arg(i)));
    AppModel& model = fixture.createModel();
    // The files are written first, then the model re-reads the desktop and settles, and only then
    // is the view built, so the keep list starts out with its rows.
    model.refreshDesktop();
    fixture.settle();
    SettingsView view(model);
    // The dark check further down relies on this binding. Declared after the view, the binder is
    // also destroyed before it.
    AppearanceBinder binder(model);
    binder.bind(&view);
    showOffScreen(view);
    QCOMPARE(view.findChild<KeepListView*>()->height(), 168);

    auto* appearance = view.findChild<PillPicker*>(QStringLiteral("appearancePicker"));
    // 210 wide with any desktop font, "Automatic" whole in its pill.
    QCOMPARE(appearance->width(), 210);
    // Cells are numbered from the left: 0 is "Automatic" and 2 is "Dark". Their rectangles are
    // fractional, so the track is converted to QRectF for the comparison.
    QVERIFY2(QRectF(appearance->rect()).contains(appearance->cellRect(2)), "\"Dark\" leaves the track");
    QVERIFY2(QFontMetricsF(UiFont::make(appearance->textSize(), QFont::DemiBold))
                     .horizontalAdvance(QStringLiteral("Automatic")) <= appearance->cellRect(0).width(),
             "\"Automatic\" does not fit its pill");
    // A real click in the middle of the cell, so the picker's own hit testing is part of the test.
    QTest::mouseClick(appearance, Qt::LeftButton, {}, appearance->cellRect(2).center().toPoint());
    QCOMPARE(model.settings().appearance(), Appearance::dark);
    // The setting is already stored at this point, but the widgets take up the new theme through
    // queued events.
    settleViews();
    QVERIFY2(Theme::of(appearance).dark && Theme::of(view.findChild<KeepListView*>()).dark,
             "the view turns dark at once");

    auto* login = view.findChild<SwitchRow*>(QStringLiteral("loginSwitch"));
    // The click lands on the switch inside the row. The model has to know at once, whereas the
    // row's own state is read after the queued update.
    login->toggle()->click();
    QVERIFY(model.launchAtLogin());
    settleViews();
    QVERIFY(login->isOn());

    // Triggering the action stands in for opening the menu and picking the item. The label is in
    // hours and the setting in minutes, hence 120.
    menuItem(view.findChild<PillMenu*>(QStringLiteral("lengthMenu")), QStringLiteral("2 hours"))->trigger();
    QCOMPARE(model.settings().defaultMinutes(), 120);
    menuItem(view.findChild<PillMenu*>(QStringLiteral("clickMenu")), QStringLiteral("Toggles Keep Awake"))
        ->trigger();
    QCOMPARE(model.settings().clickAction(), ClickAction::toggleAwake);
    menuItem(view.findChild<PillMenu*>(QStringLiteral("ageMenu")), QStringLiteral("Older than a week"))
        ->trigger();
    QCOMPARE(model.settings().minAgeDays(), 7);
}

void tst_SettingsView::tabReachesThePickersInReadingOrder() {
    ModelFixture fixture;
    AppModel& model = fixture.createModel();
    fixture.settle();
    SettingsView view(model);
    view.resize(view.sizeHint());
    // Shown as a real window, unlike in the other tests, because keyboard focus needs an active
    // one; until then focusWidget() can be null.
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    settleViews();

    auto* appearance = view.findChild<PillPicker*>(QStringLiteral("appearancePicker"));
    auto* grouping = view.findChild<PillPicker*>(QStringLiteral("groupingPicker"));
    appearance->setFocus(Qt::TabFocusReason);
    QList<QWidget*> visited{appearance};
    // Sixty steps are only a limit, so that a focus chain that misses the grouping picker ends in
    // a failure and not in an endless loop.
    for (int step = 0; step < 60 && !visited.contains(grouping); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        // Coming back to the first picker means the chain has gone full circle without meeting the
        // second.
        QVERIFY(now && now != appearance);
        // Down the window: each stop sits below the last or beside it on the same row.
        const int lastTop = visited.last()->mapTo(&view, QPoint()).y();
        const int top = now->mapTo(&view, QPoint()).y();
        // The bottom of the new stop must lie below the top of the last. With the last top at 100,
        // a stop 30 high at 95 passes as the same row (125), and one at 60 fails (90).
        QVERIFY2(top + now->height() > lastTop, qPrintable(now->objectName()));
        visited.append(now);
    }
    QVERIFY2(visited.contains(grouping), "Tab reaches \"Group by\"");

    const Grouping before = model.settings().grouping();
    // The arrow depends on the current choice so that there is a neighbour to move to: left from
    // month, right from anything else.
    QTest::keyClick(grouping, before == Grouping::month ? Qt::Key_Left : Qt::Key_Right);
    QVERIFY(model.settings().grouping() != before);
    QCOMPARE(grouping->selection().toInt(), int(model.settings().grouping()));
}

void tst_SettingsView::shotsRenderEveryScheduleInBothSchemes() {
    ModelFixture fixture;
    for (const QString& name :
         {QStringLiteral("Invoice March.pdf"), QStringLiteral("Screenshot 2026-12-01 at 09.14.png"),
          QStringLiteral("notes.txt")})
        TestSupport::writeFile(fixture.onDesktop(name));
    QDir().mkpath(fixture.onDesktop(QStringLiteral("Projects")));
    AppModel& model = fixture.createModel();
    model.settings().setArchivePath(QDir::homePath() + QStringLiteral("/Documents/Desktop"));
    model.setKept(QStringLiteral("notes.txt"), true);
    fixture.settle();
    // Pictures to look at when asked for, else a throw-away folder.
    const QString wanted = qEnvironmentVariable("SORVANEL_SETTINGS_SHOTS");
    // Removed with its contents when the test returns, so it has to outlive the reading of the
    // first picture below. A folder named in the variable is kept.
    QTemporaryDir scratch;
    const QStringList files = renderSettingsShots(model, wanted.isEmpty() ? scratch.path() : wanted);
    // Four schedules, each in light and dark.
    QCOMPARE(files.size(), 8);
    // The pictures are rendered at twice the view's logical width.
    QCOMPARE(QImage(files.first()).width(), 2 * SettingsView::viewWidth);
    // Rendering steps the shared model through schedules and appearances, and must leave it at the
    // values it started with.
    QCOMPARE(model.settings().autoTidy(), AutoTidy::daily);
    QCOMPARE(model.settings().appearance(), Appearance::system);
}

SORVANEL_TEST_MAIN(tst_SettingsView)
#include "tst_SettingsView.moc"
