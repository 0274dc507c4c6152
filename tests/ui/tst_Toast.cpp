// SPDX-License-Identifier: GPL-3.0-or-later
#include "../model/FakeClock.h"
#include "AnimationClock.h"
#include "SchemePalette.h"
#include "Theme.h"
#include "Toast.h"
#include "ToastMotion.h"
#include "ToastPlacement.h"
#include "ToastView.h"

#include <QApplication>
#include <QTest>
#include <QTimeZone>

#include <cmath>

using namespace std::chrono_literals;
using Screens = QList<ToastPlacement::Screen>;

// Makes the list usable as a test data column: placement_data() stores it in a row and placement()
// fetches it by the same type name.
Q_DECLARE_METATYPE(Screens)

namespace {

const QRect HD(0, 0, 1920, 1080);
// Starts at x = 1920, directly after HD's last column, 1919, so the two screens touch without
// sharing a pixel.
const QRect QHDRight(1920, 0, 2560, 1440);

// A desktop of two screens side by side; the pointer rests on the second.
struct FakeDesktop {
    QPoint pointer{2500, 700};
    // The first rectangle of a screen is its whole area and the second the part left usable; here
    // the second screen loses 28 at the top.
    Screens screens{{HD, HD}, {QHDRight, QHDRight.adjusted(0, 28, 0, 0)}};
    bool translucent = true;

    // The callbacks read this object's members when they are called, so a test can change the
    // pointer or the translucency after the toast has been built. They hold a plain this, so the
    // FakeDesktop must stay in place for as long as they may be called.
    Toast::Desktop desktop() {
        Toast::Desktop d;
        d.pointer = [this] { return pointer; };
        d.screens = [this] { return screens; };
        d.primary = [] { return 0; };
        d.translucent = [this] { return translucent; };
        return d;
    }
};

// Member order matters: toast is constructed from clock and screens, so both must be declared
// before it, which also means they are destroyed after it.
struct ToastFixture {
    FakeClock clock{QDateTime(QDate(2026, 12, 3), QTime(10, 0), QTimeZone::utc())};
    FakeDesktop screens;
    Toast toast{clock, screens.desktop()};

    // position() and opacity() need a show() first, because panel() is null until then. Only
    // onScreen() checks for that.
    QPoint position() const { return toast.panel()->pos(); }
    qreal opacity() const { return toast.panel()->windowOpacity(); }
    bool onScreen() const { return toast.panel() && toast.panel()->isVisible(); }
};

} // namespace

// The placement and motion tests call plain functions with values from a table. The tests of Toast
// itself use a fresh ToastFixture each and move time with clock.advance(), so they check exact
// milliseconds without waiting.
class TestToast : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot once, before the first test.
    void initTestCase() {
        // The offscreen platform has no opacity, masks or stacking, and says so on every frame.
        static QtMessageHandler previous = nullptr;
        // A message handler is a plain function pointer, so the lambda cannot capture anything.
        // The previous handler is kept in a static variable, which the lambda can reach without a
        // capture.
        previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                // Only messages that begin with this text are dropped. The rest go on to the
                // handler that was installed before, so other warnings still show up in the test
                // log.
                if (!text.startsWith(QLatin1String("This plugin does not support")))
                    previous(type, context, text);
            });
    }

    void placement_data() {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<Screens>("screens");
        QTest::addColumn<int>("primary");
        QTest::addColumn<QPoint>("expected");
        const Screens twoScreens{{HD, HD}, {QHDRight, QHDRight.adjusted(0, 28, 0, 0)}};
        // Centred: x = left + (width - 300) / 2; the top edge 6 above the usable area.
        QTest::newRow("one screen") << QPoint(100, 100) << Screens{{HD, HD}} << 0 << QPoint(810, -6);
        QTest::newRow("one screen with a top panel")
            << QPoint(100, 100) << Screens{{HD, HD.adjusted(0, 32, 0, 0)}} << 0 << QPoint(810, 26);
        QTest::newRow("a panel on the left moves the centre")
            << QPoint(100, 100) << Screens{{HD, HD.adjusted(64, 0, 0, 0)}} << 0 << QPoint(842, -6);
        // The usable area starts at x = 1920 and is 2560 wide, so x = 1920 + (2560 - 300) / 2 =
        // 3050. Its top is at 28, which gives y = 28 - 6 = 22.
        QTest::newRow("two side by side, pointer on the second")
            << QPoint(2500, 700) << twoScreens << 0 << QPoint(3050, 22);
        // The pointer is on the last pixel of the first screen while the primary index names the
        // second, so the row checks both the edge and that the pointer outranks the primary
        // screen.
        QTest::newRow("two side by side, pointer on the first")
            << QPoint(1919, 1079) << twoScreens << 1 << QPoint(810, -6);
        QTest::newRow("pointer on no screen: the primary one")
            << QPoint(-50, 2000) << twoScreens << 1 << QPoint(3050, 22);
        // Both screens contain the pointer. The first has 40 reserved at the top, giving y = 34;
        // choosing the primary one, index 1, would give -6.
        QTest::newRow("mirrored screens: the first that holds the pointer")
            << QPoint(10, 10) << Screens{{HD, HD.adjusted(0, 40, 0, 0)}, {HD, HD}} << 1 << QPoint(810, 34);
        // With an empty list there is nothing for the primary index to point at. The result is
        // that of an empty area at the origin: x = (0 - 300) / 2 = -150 and y = -6.
        QTest::newRow("no screen at all") << QPoint(10, 10) << Screens{} << 0 << QPoint(-150, -6);
    }

    void placement() {
        QFETCH(QPoint, pointer);
        QFETCH(Screens, screens);
        QFETCH(int, primary);
        QFETCH(QPoint, expected);
        QCOMPARE(ToastPlacement::place(pointer, screens, QSize(300, 100), primary), expected);
    }

    void fadeIn_data() {
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("lift");
        // Times outside the 0.28 s are held at the nearest end, so a negative time gives the
        // starting frame and a late one the final frame.
        QTest::newRow("before the start") << -1.0 << 0.0 << 14.0;
        QTest::newRow("start: 14 points up, unseen") << 0.0 << 0.0 << 14.0;
        // Opacity and lift follow one curve: the lift is 14 × (1 - opacity), here 14 × (1 - 0.378)
        // = 8.71.
        QTest::newRow("a quarter of the time, eased out") << 0.07 << 0.378 << 8.71;
        QTest::newRow("half the time, more than half the way") << 0.14 << 0.685 << 4.41;
        QTest::newRow("over at 0.28 s") << 0.28 << 1.0 << 0.0;
        QTest::newRow("long after") << 5.0 << 1.0 << 0.0;
    }

    void fadeIn() {
        QFETCH(double, elapsed);
        QFETCH(double, opacity);
        QFETCH(double, lift);
        const ToastMotion::Frame frame = ToastMotion::fadeIn(elapsed);
        // The table holds rounded values, hence the margins. An error of 0.01 in opacity amounts
        // to 0.14 in lift, which is why the lift is allowed 0.15.
        QVERIFY2(std::abs(frame.opacity - opacity) < 0.01, qPrintable(QString::number(frame.opacity)));
        QVERIFY2(std::abs(frame.lift - lift) < 0.15, qPrintable(QString::number(frame.lift)));
    }

    void fadeOut_data() {
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("opacity");
        QTest::newRow("start") << 0.0 << 1.0 << 1.0;
        QTest::newRow("a quarter of the time") << 0.1 << 1.0 << 0.59;
        QTest::newRow("half the time, on the standard curve") << 0.2 << 1.0 << 0.198;
        // The starting opacity scales the whole curve without shortening it: halfway through,
        // 0.198 × 0.5 = 0.099.
        QTest::newRow("half the time from half opacity") << 0.2 << 0.5 << 0.099;
        QTest::newRow("over at 0.4 s") << 0.4 << 1.0 << 0.0;
        QTest::newRow("long after") << 3.0 << 1.0 << 0.0;
    }

    void fadeOut() {
        QFETCH(double, elapsed);
        QFETCH(double, from);
        QFETCH(double, opacity);
        const double value = ToastMotion::fadeOut(elapsed, from);
        QVERIFY2(std::abs(value - opacity) < 0.01, qPrintable(QString::number(value)));
    }

    void slidesDownWhileFadingIn() {
        ToastFixture f;
        QCOMPARE(f.toast.state(), Toast::State::absent);
        QVERIFY(!f.toast.panel());
        f.toast.show(QStringLiteral("Desktop cleaned"), QStringLiteral("9 items moved to 2026 December 03"),
                     QStringLiteral("sparkles"), 2.8);
        const QPoint rest = f.toast.restingPosition();
        QCOMPARE(rest, ToastPlacement::place(f.screens.pointer, f.screens.screens, f.toast.panel()->size()));
        QVERIFY2(rest.x() > 1920, "on the screen under the pointer");
        QCOMPARE(f.toast.state(), Toast::State::fadingIn);
        QVERIFY(f.onScreen());
        // No time has passed since show(), so the panel must already be raised and transparent
        // when it becomes visible; otherwise it would flash at its resting place before the first
        // frame.
        QCOMPARE(f.position(), rest - QPoint(0, 14));
        QCOMPARE(f.opacity(), 0.0);

        // Half of the 280 ms fade-in. The second advance of 140 ms lands exactly on its end, where
        // position and opacity have to match the final values without any remainder.
        f.clock.advance(140ms);
        QVERIFY(f.position().y() > rest.y() - 14 && f.position().y() < rest.y());
        QVERIFY(std::abs(f.opacity() - ToastMotion::fadeIn(0.14).opacity) < 0.01);

        f.clock.advance(140ms);
        QCOMPARE(f.position(), rest);
        QCOMPARE(f.opacity(), 1.0);
        QCOMPARE(f.toast.state(), Toast::State::resting);
        QCOMPARE(f.clock.pending(), 1); // only the hide: no frames while resting
    }

    void fadesOutAfterItsTimeThenHides() {
        ToastFixture f;
        f.toast.show(QStringLiteral("Tidy undone"), QStringLiteral("3 items back on the desktop"),
                     QStringLiteral("arrow.uturn.backward"), 2.8);
        // The 2.8 s count from show(), not from the end of the fade-in, so one millisecond before
        // that the toast is still at rest.
        f.clock.advance(2799ms);
        QCOMPARE(f.toast.state(), Toast::State::resting);
        QVERIFY2(AnimationClock::shared().attachedCount() > 0, "the border's shimmer runs while shown");
        // Brings the time to 3000 ms, 200 ms into a fade-out that began at 2800. The next 200 ms
        // reach 3200, where the 400 ms fade ends and the panel is hidden.
        f.clock.advance(201ms);
        QCOMPARE(f.toast.state(), Toast::State::fadingOut);
        QVERIFY(f.onScreen());
        QVERIFY(f.opacity() < 1 && f.opacity() > 0);
        f.clock.advance(200ms);
        QCOMPARE(f.toast.state(), Toast::State::hidden);
        QVERIFY(!f.onScreen());
        QCOMPARE(f.opacity(), 0.0);
        QCOMPARE(f.clock.pending(), 0);
        // The animation clock is shared by the whole process, so this also fails if a view from an
        // earlier test is still attached.
        QCOMPARE(AnimationClock::shared().attachedCount(), 0);
    }

    void secondReplacesFirstAndGetsItsFullTime() {
        ToastFixture f;
        f.toast.show(QStringLiteral("First"), QStringLiteral("one"), QStringLiteral("sparkles"), 2.8);
        QWidget* panel = f.toast.panel();
        f.clock.advance(1000ms);
        f.toast.show(QStringLiteral("Second"), QString(), QStringLiteral("checkmark"), 2.8);
        QCOMPARE(f.toast.panel(), panel); // one window, new content
        QCOMPARE(f.toast.view()->title(), QStringLiteral("Second"));
        // Counts the children still owned by the panel, so a replaced view that was only scheduled
        // for deletion and left in place would be found here as a second one.
        QCOMPARE(panel->findChildren<ToastView*>().size(), 1);
        QCOMPARE(f.toast.state(), Toast::State::fadingIn);
        QCOMPARE(f.position(), f.toast.restingPosition() - QPoint(0, 14));
        QCOMPARE(f.opacity(), 0.0);

        // The first toast's time runs out at 2.8 s: its hide must not fire.
        f.clock.advance(2000ms);
        QCOMPARE(f.toast.state(), Toast::State::resting);
        QCOMPARE(f.opacity(), 1.0);
        // The second toast was shown at 1000 ms and is due to leave at 3800. The clock stood at
        // 3000, so this step reaches 3799, the last millisecond at rest, and the next one starts
        // the fade-out.
        f.clock.advance(799ms);
        QCOMPARE(f.toast.state(), Toast::State::resting);
        f.clock.advance(1ms);
        QCOMPARE(f.toast.state(), Toast::State::fadingOut);
        f.clock.advance(400ms);
        QCOMPARE(f.toast.state(), Toast::State::hidden);
    }

    void showWhileFadingOutStaysUp() {
        ToastFixture f;
        f.toast.show(QStringLiteral("First"), QString(), QStringLiteral("sparkles"), 1.0);
        // The first toast's fade-out began at 1000 ms, so the second arrives 200 ms into it. The
        // clock then moves to 1600, beyond both the old fade's end at 1400 and the new fade-in's
        // end at 1480.
        f.clock.advance(1200ms);
        QCOMPARE(f.toast.state(), Toast::State::fadingOut);
        f.toast.show(QStringLiteral("Second"), QString(), QStringLiteral("sparkles"), 2.8);
        f.clock.advance(400ms); // past the end of the first one's fade-out
        QVERIFY(f.onScreen());
        QCOMPARE(f.toast.state(), Toast::State::resting);
        QCOMPARE(f.opacity(), 1.0);
    }

    void aShortToastFadesFromWhereItIs() {
        ToastFixture f;
        // The time shown is shorter than the 0.28 s fade-in, so the fade-out starts while the
        // toast is still partly transparent. It starts from the opacity reached so far instead of
        // jumping to 1, while the panel goes straight to its resting position.
        f.toast.show(QStringLiteral("Quick"), QString(), QStringLiteral("sparkles"), 0.1);
        f.clock.advance(100ms);
        QCOMPARE(f.toast.state(), Toast::State::fadingOut);
        QCOMPARE(f.position(), f.toast.restingPosition());
        QVERIFY(f.opacity() < 1);
        // The fade-out keeps its full 400 ms even from a lower opacity, so the toast is hidden at
        // 500 ms.
        f.clock.advance(400ms);
        QCOMPARE(f.toast.state(), Toast::State::hidden);
    }

    // What the window system needs to keep focus elsewhere and let clicks through. (The
    // offscreen platform activates every window it shows, so the flags are what can be
    // checked here.)
    void neverTakesFocusNorClicks() {
        ToastFixture f;
        f.toast.show(QStringLiteral("Desktop cleaned"), QString(), QStringLiteral("sparkles"), 2.8);
        QWidget* panel = f.toast.panel();
        const Qt::WindowFlags flags = panel->windowFlags();
        // Window types are values with bits in common, not independent flags, so the type is
        // masked out and compared as a whole; testing for the Tool bits alone could also match
        // another type.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        for (const Qt::WindowType flag :
             {Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus,
              Qt::WindowTransparentForInput, Qt::X11BypassWindowManagerHint})
            QVERIFY2(flags.testFlag(flag), qPrintable(QString::number(int(flag), 16)));
        // The window system is handed the flags of the native window, not those of the widget, so
        // the two that matter for input are checked there as well. The handle exists because
        // show() has created the window.
        QVERIFY(panel->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
        QVERIFY(panel->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        for (const Qt::WidgetAttribute attribute :
             {Qt::WA_ShowWithoutActivating, Qt::WA_X11DoNotAcceptFocus, Qt::WA_TranslucentBackground,
              Qt::WA_TransparentForMouseEvents, Qt::WA_X11NetWmWindowTypeNotification})
            QVERIFY2(panel->testAttribute(attribute), qPrintable(QString::number(int(attribute))));
        QCOMPARE(panel->focusPolicy(), Qt::NoFocus);
    }

    void withoutCompositorTheWindowIsCutToTheCapsule() {
        ToastFixture f;
        // Has to be set before show(), which is when the toast decides between a mask and a
        // translucent window.
        f.screens.translucent = false;
        f.toast.show(QStringLiteral("Desktop cleaned"), QString(), QStringLiteral("sparkles"), 2.8);
        const QRectF capsule = f.toast.view()->capsule();
        const QRegion shape = f.toast.panel()->mask();
        QVERIFY(!shape.isEmpty());
        // The mask is made of whole pixels while the capsule may have fractional sides, so the
        // shape may reach up to a pixel beyond it before rounding outwards.
        QVERIFY(capsule.adjusted(-1, -1, 1, 1).toAlignedRect().contains(shape.boundingRect()));
        // The capsule starts 24 in from the view's corner, so this point lies in the margin; a
        // mask covering the whole window would contain it.
        QVERIFY(!shape.contains(QPoint(2, 2)));
        QVERIFY2(f.toast.view()->opaque(), "drawn on a solid base");
        // Nothing inside the shape may be see-through (without a compositor it would show
        // dark), and around the capsule runs the edge line.
        const QImage shot = f.toast.view()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // The shape's coordinates index the grabbed image directly, which relies on the view
        // filling the panel from its origin and on one image pixel per logical pixel.
        int seeThrough = 0;
        // The rectangles of a QRegion do not overlap, so each pixel is counted once. bottom() and
        // right() of a QRect are the last row and column inside it, hence the <= in the loops.
        for (const QRect& r : shape) {
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    seeThrough += qAlpha(shot.pixel(x, y)) < 255;
        }
        QCOMPARE(seeThrough, 0);
        const QColor edge = ToastView::edgeColour(false);
        // The capsule's ends are round, so its outermost column is reached around mid-height. The
        // top edge is sampled at the horizontal centre for the same reason.
        const int middle = int(capsule.center().y());
        const int left = shape.boundingRect().left();
        QCOMPARE(QColor(shot.pixel(left, middle)).rgb(), edge.rgb());
        QCOMPARE(QColor(shot.pixel(int(capsule.center().x()), shape.boundingRect().top())).rgb(), edge.rgb());

        // Showing the same toast again with translucency back must remove both the mask and the
        // solid base, so neither may carry over from the previous show().
        f.screens.translucent = true;
        f.toast.show(QStringLiteral("Desktop cleaned"), QString(), QStringLiteral("sparkles"), 2.8);
        QVERIFY(f.toast.panel()->mask().isEmpty());
        QVERIFY(!f.toast.view()->opaque());
    }

    void schemeReachesTheToastOnScreenAndTheNext() {
        ToastFixture f;
        f.toast.show(QStringLiteral("One"), QString(), QStringLiteral("sparkles"), 2.8);
        QVERIFY(!Theme::of(f.toast.view()).dark);
        // setDark() has to work in two ways: it changes the view already on screen, and the toast
        // remembers it for the new view that the next show() puts in its place.
        f.toast.setDark(true);
        QVERIFY(Theme::of(f.toast.view()).dark);
        f.toast.show(QStringLiteral("Two"), QString(), QStringLiteral("sparkles"), 2.8);
        QVERIFY(Theme::of(f.toast.view()).dark);
    }

    void withoutDetailTheCapsuleIsLower() {
        const ToastView both(QStringLiteral("Desktop cleaned"),
                             QStringLiteral("9 items moved to 2026 December 03"), QStringLiteral("sparkles"));
        const ToastView titleOnly(QStringLiteral("Desktop cleaned"), QString(), QStringLiteral("sparkles"));
        QVERIFY(titleOnly.capsule().height() < both.capsule().height());
        // The symbol's circle (26) and 9 above and below set the least height.
        QCOMPARE(titleOnly.capsule().height(), 44.0);
        // The view adds a margin of 24 on each side, 48 in height, and rounds up because a size
        // hint holds whole numbers. For a capsule of 44 that makes 92.
        QCOMPARE(both.sizeHint().height(), int(std::ceil(both.capsule().height() + 48)));
        QCOMPARE(both.capsule().topLeft(), QPointF(24, 24));
    }

    void aLongDetailIsCutToOneLine() {
        // Forty repeats of nine characters make 360, enough to run past the width allowed for
        // text.
        const QString longDetail = QStringLiteral("moved to ").repeated(40);
        const ToastView view(QStringLiteral("Desktop cleaned"), longDetail, QStringLiteral("sparkles"));
        // The text can take at most maxTextWidth, and the other parts of the capsule add 66 to it,
        // including the 9 before the symbol's circle and the circle's own 26.
        QVERIFY(view.capsule().width() <= 9 + 26 + 11 + ToastView::maxTextWidth + 6 + 14);
        const ToastView shortOne(QStringLiteral("Desktop cleaned"), QStringLiteral("x"),
                                 QStringLiteral("sparkles"));
        // Equal height with a one-letter detail shows that the long one was cut and not wrapped
        // onto a second line.
        QCOMPARE(shortOne.capsule().height(), view.capsule().height());
    }

    void drawsInItsScheme_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void drawsInItsScheme() {
        QFETCH(bool, dark);
        ToastView view(QStringLiteral("Desktop cleaned"), QStringLiteral("9 items moved"),
                       QStringLiteral("sparkles"));
        // The view takes its scheme from the palette. There is no Toast here to pass one on, so it
        // is set by hand, and before rendering.
        view.setPalette(SchemePalette::make(dark));
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and the opacity checks below only mean something on
        // a transparent start.
        image.fill(Qt::transparent);
        // Passing DrawChildren alone leaves out the window background, which would otherwise fill
        // the margin and hide whether the view painted there.
        view.render(&image, {}, {}, QWidget::DrawChildren);
        const QRectF capsule = view.capsule();
        // Inside the capsule, past the text: the card fill over the material.
        const QColor fill = image.pixelColor(QPointF(capsule.right() - 8, capsule.center().y()).toPoint());
        QVERIFY2(dark ? fill.lightness() < 80 : fill.lightness() > 200,
                 qPrintable(fill.name(QColor::HexArgb)));
        // The margin holds only the shadow, never the capsule.
        QCOMPARE(image.pixelColor(1, 1).alpha(), 0);
        // Eight below the capsule is still inside the margin of 24. The pixel must be dark and not
        // fully transparent, while the corner checked above must have no shadow left at all.
        const QColor below = image.pixelColor(QPointF(capsule.center().x(), capsule.bottom() + 8).toPoint());
        QVERIFY2(below.alpha() > 0 && below.lightness() < 60, "a shadow under the capsule");
        // The symbol: black on gold when dark, white on gold when light.
        const QPointF circle(capsule.left() + 9 + 13, capsule.center().y());
        bool symbolSeen = false;
        // The symbol need not cover the exact centre, so eleven pixels across it are tried and one
        // in the symbol's colour is enough. Pixels of the gold around it should fall between the
        // two limits.
        for (int dx = -5; dx <= 5 && !symbolSeen; ++dx) {
            const QColor c = image.pixelColor((circle + QPointF(dx, 0)).toPoint());
            symbolSeen = dark ? c.lightness() < 40 : c.lightness() > 240;
        }
        QVERIFY2(symbolSeen, "the symbol in the scheme's colour");
    }
};

SORVANEL_TEST_MAIN(TestToast)
#include "tst_Toast.moc"
