// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnimationClock.h"
#include "Backdrop.h"
#include "BlinkingEye.h"
#include "EyeGlyph.h"
#include "EyeMark.h"
#include "MarbleVeins.h"
#include "TidyMark.h"

#include <QtTest>

// The shared clock runs only while something animated is on screen. Time is driven by
// hand: the clock's source is fixed and ticks are run one by one.
namespace {

// Counts the paint events that reach one widget. Created after the window is exposed, it leaves
// out the first paint and sees only what the animation causes.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* view) { view->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        // The event is passed on, so the widget still paints itself.
        return false;
    }
};

} // namespace

// Every test adds its view to m_window and moves m_now through advance(). The window is new for
// each test and not yet shown, which lets a test look at the clock before its view is visible.
class TestAnimationClock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void quietViewsKeepNoTimer_data();
    void quietViewsKeepNoTimer();
    void openEyeRunsTheClockWhileVisible();
    void openEyeRepaintsOnlyDuringTheSheen();
    void blinkingEyeStopsOnceClosed();
    void tidyMarkAnimatesWhileWorking();
    void backdropFadesThenStops();

private:
    void advance(double seconds);
    double m_now = 0;
    QWidget* m_window = nullptr;
};

void TestAnimationClock::init() {
    m_now = 6000 * 5.5; // the start of a sheen and of a sweep
    // The source reads m_now through this object, so cleanup() has to take it out again.
    AnimationClock::shared().setTimeSource([this] { return m_now; });
    m_window = new QWidget;
    m_window->resize(200, 200);
}

void TestAnimationClock::cleanup() {
    // Deleting the window deletes the views in it, and each must have left the clock by then; the
    // count of zero on the next line checks that.
    delete m_window;
    QCOMPARE(AnimationClock::shared().attachedCount(), 0);
    AnimationClock::shared().setTimeSource({});
}

// Moves time forward one clock interval at a time and ticks by hand. The last step is cut short so
// that time ends exactly where asked.
void TestAnimationClock::advance(double seconds) {
    const double end = m_now + seconds;
    while (m_now < end) {
        m_now = std::min(end, m_now + AnimationClock::intervalMs / 1000.0);
        // Asked at every step, because a tick may be the one that stops the clock.
        if (AnimationClock::shared().isRunning())
            AnimationClock::shared().tickNow();
        // Delivers the repaints of this step now; left waiting, several steps would merge into a
        // single paint.
        QCoreApplication::processEvents();
    }
}

void TestAnimationClock::quietViewsKeepNoTimer_data() {
    QTest::addColumn<QString>("view");
    QTest::newRow("closed eye glyph") << QStringLiteral("closed glyph");
    QTest::newRow("open eye glyph without glint") << QStringLiteral("no glint");
    QTest::newRow("closed eye mark") << QStringLiteral("closed mark");
    QTest::newRow("closed blinking eye") << QStringLiteral("closed blinking");
    QTest::newRow("idle tidy mark") << QStringLiteral("idle tidy");
    QTest::newRow("backdrop while asleep") << QStringLiteral("backdrop");
    QTest::newRow("marble") << QStringLiteral("marble");
}

void TestAnimationClock::quietViewsKeepNoTimer() {
    QFETCH(QString, view);
    QWidget* widget = nullptr;
    if (view == QLatin1String("closed glyph") || view == QLatin1String("no glint")) {
        auto* glyph = new EyeGlyph(m_window);
        EyeGlyph::Style style;
        // The "no glint" eye is open but has nothing that moves, so it must be as quiet as a
        // closed one.
        style.open = view == QLatin1String("no glint");
        style.glint = false;
        glyph->setStyle(style);
        widget = glyph;
    } else if (view == QLatin1String("closed mark")) {
        widget = new EyeMark(m_window);
    } else if (view == QLatin1String("closed blinking")) {
        widget = new BlinkingEye(m_window);
    } else if (view == QLatin1String("idle tidy")) {
        widget = new TidyMark(m_window);
    } else if (view == QLatin1String("backdrop")) {
        widget = new Backdrop(m_window);
    } else {
        // Any row name not matched above ends up here, so a new row needs its own branch.
        widget = new MarbleVeins(m_window);
    }
    widget->resize(60, 50);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    PaintCounter paints(widget);
    advance(1.0);
    QVERIFY2(!AnimationClock::shared().isRunning(), "a view with nothing to animate started the clock");
    QCOMPARE(paints.count, 0);
}

void TestAnimationClock::openEyeRunsTheClockWhileVisible() {
    auto* mark = new EyeMark(m_window);
    mark->setOpen(true);
    QVERIFY(!AnimationClock::shared().isRunning()); // not shown yet
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QVERIFY(AnimationClock::shared().isRunning());
    m_window->hide();
    QVERIFY2(!AnimationClock::shared().isRunning(), "a hidden window kept the clock running");
    m_window->show();
    // The mark stayed open while hidden, so showing the window alone must start the clock again.
    QVERIFY(AnimationClock::shared().isRunning());
    mark->setOpen(false);
    QVERIFY(!AnimationClock::shared().isRunning());
}

void TestAnimationClock::openEyeRepaintsOnlyDuringTheSheen() {
    auto* mark = new EyeMark(m_window);
    mark->setOpen(true);
    mark->resize(48, 40);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    PaintCounter paints(mark);
    advance(0.85); // inside the 0.9 s sheen
    // Twenty paints in 0.85 s means a frame at least every 42 ms or so.
    QVERIFY(paints.count >= 20);
    advance(0.3); // the sheen ends: one more frame clears it
    const int afterSheen = paints.count;
    // Time now reaches 0.85 + 0.3 + 4.5 = 5.65 s after the start, all of it before the next sheen.
    // The clock may run on, but the mark must not repaint.
    advance(4.5);
    QCOMPARE(paints.count, afterSheen);
}

void TestAnimationClock::blinkingEyeStopsOnceClosed() {
    auto* eye = new BlinkingEye(m_window);
    eye->resize(38, 32);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    eye->setOpen(true);
    QVERIFY(AnimationClock::shared().isRunning());
    // A tenth of a second in, the lid has to be strictly between closed and open, which shows that
    // it moves and does not jump.
    advance(0.1);
    const double halfway = eye->openness(m_now);
    QVERIFY(halfway > 0 && halfway < 1);
    advance(1.5);
    QCOMPARE(eye->openness(m_now), 1.0);
    QVERIFY(AnimationClock::shared().isRunning()); // an open eye keeps its sheen
    eye->setOpen(false);
    advance(1.5);
    // Comparing with 0.0 leaves no tolerance, so the closing movement must end on exactly zero.
    QCOMPARE(eye->openness(m_now), 0.0);
    QVERIFY2(!AnimationClock::shared().isRunning(), "a closed eye kept the clock running");
}

void TestAnimationClock::tidyMarkAnimatesWhileWorking() {
    auto* mark = new TidyMark(m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    mark->setPhase(TidyPhase::working);
    // Long enough for any opening movement to end; the pulse goes on for as long as the phase is
    // working.
    advance(3);
    QVERIFY(AnimationClock::shared().isRunning()); // the pulse
    mark->setPhase(TidyPhase::done);
    advance(3);
    QVERIFY2(!AnimationClock::shared().isRunning(), "done: the bounce and spring should have settled");
    // Going back to idle is animated as well, so the clock starts again and then has to stop by
    // itself.
    mark->setPhase(TidyPhase::idle);
    QVERIFY(AnimationClock::shared().isRunning());
    advance(3);
    QVERIFY(!AnimationClock::shared().isRunning());
}

void TestAnimationClock::backdropFadesThenStops() {
    auto* backdrop = new Backdrop(m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    backdrop->setAwake(true);
    QVERIFY(AnimationClock::shared().isRunning());
    // Unlike an open eye, an awake backdrop is still once its fade is done, so the clock must stop
    // although it stays awake.
    advance(3);
    QVERIFY(!AnimationClock::shared().isRunning());
}

SORVANEL_TEST_MAIN(TestAnimationClock)
#include "tst_AnimationClock.moc"
