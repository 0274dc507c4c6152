// SPDX-License-Identifier: GPL-3.0-or-later
// CPU cost of the animated parts of a panel-sized window at 30 frames a second: three
// gold shimmer borders, an open eye with its sheen and mark, over the backdrop.
// Usage: bench_paint [seconds per run, default 10]. Run with QT_QPA_PLATFORM=offscreen;
// QT_SCALE_FACTOR=2 paints at twice the pixels.

#include "AnimationClock.h"
#include "Backdrop.h"
#include "BlinkingEye.h"
#include "ClockSubscription.h"
#include "EyeMark.h"
#include "GoldShimmer.h"
#include "SchemePalette.h"
#include "Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

qint64 cpuNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Repaint every tick, whether or not the picture changed: the worst case.
bool everyFrame = false;
int paints = 0;

// A card's fill with its shimmer border, as the panel's cards draw it.
class ShimmerCard : public QWidget {
public:
    explicit ShimmerCard(QWidget* parent)
        : QWidget(parent)
        , m_clock(new ClockSubscription(this, [this](double seconds) {
            const bool sweeping = GoldShimmer::sweeping(seconds);
            if (everyFrame || sweeping || m_bandShown)
                update();
        })) {
        m_clock->setWanted(true);
    }
    void setAnimated(bool on) { m_clock->setWanted(on); }

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        const Theme theme{true};
        p.setPen(Qt::NoPen);
        p.setBrush(theme.cardFill());
        p.drawRoundedRect(r, 16, 16);
        const double now = AnimationClock::shared().now();
        m_bandShown = GoldShimmer::sweeping(now);
        p.setOpacity(0.75);
        GoldShimmer(true).paintBorder(p, r, 16, now);
    }

private:
    ClockSubscription* m_clock;
    bool m_bandShown = false;
};

struct Panel {
    Backdrop window;
    QList<ShimmerCard*> cards;
    BlinkingEye* eye;
    EyeMark* mark;
    ClockSubscription* forcer;

    Panel() {
        window.resize(340, 560);
        window.setPalette(SchemePalette::make(true));
        window.setAwake(true);
        mark = new EyeMark(&window);
        mark->setGeometry(16, 18, 24, 20);
        mark->setOpen(true);
        for (const QRect& r : {QRect(16, 52, 308, 120), QRect(16, 186, 308, 170), QRect(16, 370, 308, 170)})
            cards.append(new ShimmerCard(&window)), cards.last()->setGeometry(r);
        eye = new BlinkingEye(cards.first());
        eye->setGeometry(16, 16, 38, 32);
        eye->setOpen(true);
        // In the worst case the eye and the mark repaint on every tick as well.
        forcer = new ClockSubscription(&window, [this](double) {
            if (everyFrame) {
                eye->update();
                mark->update();
            }
        });
        forcer->setWanted(true);
    }
};

struct Figures {
    double cpuShare;
    double paintsPerSecond;
};

void spin(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

Figures run(double seconds) {
    paints = 0;
    QElapsedTimer wall;
    wall.start();
    const qint64 cpu0 = cpuNanoseconds();
    spin(seconds);
    const double cpu = double(cpuNanoseconds() - cpu0) / 1e9;
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    return {cpu / elapsed, paints / elapsed};
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const double seconds = argc > 1 && std::atof(argv[1]) > 0 ? std::atof(argv[1]) : 10;
    Panel panel;
    panel.window.show();
    app.setQuitOnLastWindowClosed(false);
    spin(1); // the glow's fade and the eye's spring come to rest
    std::printf("panel 340 x 560 at device pixel ratio %.0f, %g s per run\n",
                panel.window.devicePixelRatioF(), seconds);

    // Floor: the same window repainted whole with one plain fill at the clock's rate.
    everyFrame = false;
    for (auto* card : panel.cards)
        card->setAnimated(false);
    panel.mark->setOpen(false);
    panel.eye->setOpen(false);
    panel.forcer->setWanted(false);
    spin(1); // the eye's closing spring
    const bool stoppedWhenQuiet = !AnimationClock::shared().isRunning();
    QWidget plain;
    plain.resize(340, 560);
    plain.setAutoFillBackground(true);
    QTimer floorTicks;
    floorTicks.setInterval(AnimationClock::intervalMs);
    QObject::connect(&floorTicks, &QTimer::timeout, &plain, [&plain] { plain.update(); });
    plain.show();
    floorTicks.start();
    const Figures floor = run(seconds);
    floorTicks.stop();
    plain.hide();

    panel.mark->setOpen(true);
    panel.eye->setOpen(true);
    for (auto* card : panel.cards)
        card->setAnimated(true);
    panel.forcer->setWanted(true);
    const Figures asBuilt = run(seconds);
    everyFrame = true;
    const Figures worst = run(seconds);
    everyFrame = false;

    panel.window.hide();
    const bool stoppedWhenHidden = !AnimationClock::shared().isRunning();

    std::printf("floor, plain fill of the panel at 30 Hz: %5.2f%% of one core\n", floor.cpuShare * 100);
    std::printf("animated parts, as built:                 %5.2f%% of one core (%.0f card paints/s), %.1fx "
                "the floor\n",
                asBuilt.cpuShare * 100, asBuilt.paintsPerSecond, asBuilt.cpuShare / floor.cpuShare);
    std::printf("animated parts, every part every frame:   %5.2f%% of one core (%.0f card paints/s), %.1fx "
                "the floor\n",
                worst.cpuShare * 100, worst.paintsPerSecond, worst.cpuShare / floor.cpuShare);
    std::printf("target: at most 10%% of one core: %s\n", worst.cpuShare <= 0.10 ? "met" : "NOT met");
    std::printf("clock stopped with nothing animated shown: %s; with the panel hidden: %s\n",
                stoppedWhenQuiet ? "yes" : "NO", stoppedWhenHidden ? "yes" : "NO");
    return stoppedWhenQuiet && stoppedWhenHidden ? 0 : 1;
}
