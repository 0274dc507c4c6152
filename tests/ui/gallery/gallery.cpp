// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the theme swatches, the eye images, the blinking eye, the shimmer, the
// decorations and the tidy mark in both schemes into PNG files, and prints the folder.
// Usage: gallery [folder]

#include "AnimationClock.h"
#include "Backdrop.h"
#include "BlinkingEye.h"
#include "EyeGeometry.h"
#include "EyeMark.h"
#include "GoldShimmer.h"
#include "MarbleVeins.h"
#include "SchemePalette.h"
#include "Theme.h"
#include "TidyMark.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

namespace {

// Pixels per point of every picture. A sheet is laid out in points and only its image is scaled by
// this, so the draw callbacks never multiply by it; the calls that take a ratio themselves get it
// as an argument.
constexpr qreal dpr = 2;
// The moment all time offsets in this program count from. The shared clock is fixed to it in main,
// and the draw callbacks add seconds to it, so every run paints the same moments.
double now = 6000 * 5.5; // a whole number of sheen and shimmer periods
// Set in main before the first sheet, since each sheet is saved into it.
QString folder;

QColor base(bool dark) {
    return dark ? QColor(22, 22, 27) : QColor(250, 250, 249);
}

// A sheet of `columns` x `rows` cells of `cell` points, each drawn by `draw` at `zoom`.
void sheet(const QString& name, int columns, int rows, QSizeF cell, qreal zoom, bool dark,
           const std::function<void(QPainter&, int column, int row)>& draw,
           const std::function<QString(int column, int row)>& label = {}) {
    // An empty function tests as false, so a sheet without labels gets no label strip.
    const qreal labelHeight = label ? 16 : 0;
    // Gaps of 12 points surround every cell. The theme sheet has 11 columns of 60 x 40 at zoom 1,
    // so it is 11 * 72 + 12 = 804 points wide and 40 + 12 + 16 + 12 = 80 high, which makes 1608 x
    // 160 pixels.
    const QSizeF full(columns * (cell.width() * zoom + 12) + 12,
                      rows * (cell.height() * zoom + 12 + labelHeight) + 12);
    QImage image((full * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Must come before the painter is opened, so that the painter works in points rather than
    // pixels.
    image.setDevicePixelRatio(dpr);
    image.fill(base(dark));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QPointF at(12 + c * (cell.width() * zoom + 12),
                             12 + r * (cell.height() * zoom + 12 + labelHeight));
            // Each callback starts with its origin at the cell's corner and may leave a clip,
            // opacity or pen behind; the restore keeps those from reaching the label and the next
            // cell.
            p.save();
            p.translate(at);
            p.scale(zoom, zoom);
            draw(p, c, r);
            p.restore();
            // Drawn after the restore, in the sheet's own points, so the text keeps its size
            // whatever the zoom.
            if (label) {
                p.setPen(Theme{dark}.mutedText());
                QFont f = p.font();
                f.setPointSizeF(8);
                p.setFont(f);
                p.drawText(QRectF(at.x(), at.y() + cell.height() * zoom, cell.width() * zoom, labelHeight),
                           Qt::AlignCenter, label(c, r));
            }
        }
    }
    // The painter has to let go of the image before it is saved.
    p.end();
    image.save(QDir(folder).filePath(name));
}

QString scheme(bool dark) {
    return dark ? QStringLiteral("dark") : QStringLiteral("light");
}

void themeSwatches(bool dark) {
    const Theme t{dark};
    // Held as brushes so that plain colours and gradients can share one list. The two gradients
    // are built for the same 60 x 40 rectangle the cell fills, so each shows its full run.
    const QList<std::pair<QString, QBrush>> swatches{
        {QStringLiteral("text"), t.text()},
        {QStringLiteral("gold"), t.gold()},
        {QStringLiteral("goldHi"), t.goldHi()},
        {QStringLiteral("goldDeep"), t.goldDeep()},
        {QStringLiteral("metallic"), t.metallic(QRectF(0, 0, 60, 40))},
        {QStringLiteral("deepGold"), Theme::deepGold(QRectF(0, 0, 60, 40))},
        {QStringLiteral("card fill"), t.cardFill()},
        {QStringLiteral("quiet fill"), t.quietFill()},
        {QStringLiteral("hairline"), t.hairline()},
        {QStringLiteral("muted text"), t.mutedText()},
        {QStringLiteral("faint text"), t.faintText()},
    };
    sheet(
        QStringLiteral("theme-%1.png").arg(scheme(dark)), int(swatches.size()), 1, QSizeF(60, 40), 1, dark,
        [&](QPainter& p, int c, int) { p.fillRect(QRectF(0, 0, 60, 40), swatches[c].second); },
        [&](int c, int) { return swatches[c].first; });
}

void menuBar() {
    for (const bool dark : {false, true}) {
        // Columns 0 and 1 are the closed and open eye at 1x, columns 2 and 3 the same pair at 2x.
        const QColor ink = EyeGeometry::menuBarColour(dark);
        sheet(
            QStringLiteral("menubar-%1.png").arg(scheme(dark)), 4, 1, QSizeF(20, 17), 6, dark,
            [&](QPainter& p, int c, int) {
                const bool open = c % 2 == 1;
                const qreal scale = c < 2 ? 1 : 2;
                // Without smoothing the enlarged picture keeps hard pixel edges, which is what
                // tells 1x from 2x here.
                p.setRenderHint(QPainter::SmoothPixmapTransform, false);
                // Both scales are stretched to the same 20 x 17 points, so the pairs can be
                // compared side by side.
                p.drawImage(QRectF(0, 0, 20, 17), EyeGeometry::menuBarImage(open, ink, scale));
            },
            [](int c, int) {
                return QStringLiteral("%1 @%2x")
                    .arg(c % 2 ? QStringLiteral("open") : QStringLiteral("closed"))
                    .arg(c < 2 ? 1 : 2);
            });
    }
    EyeGeometry::writeDocImages(folder);
}

void blinkingEye(bool dark) {
    // Row 0: openness 0 to 1 and a spring overshoot; row 1: the sheen across the iris.
    const QList<double> openness{0, 0.1, 0.3, 0.6, 0.9, 1, 1.04};
    // Read with the same column index as the openness list, so both need the same length. A
    // negative entry means no sheen.
    const QList<double> phases{-1, 0, 0.15, 0.3, 0.45, 0.6, 0.8};
    sheet(
        QStringLiteral("blinking-eye-%1.png").arg(scheme(dark)), int(openness.size()), 2, QSizeF(38, 32), 4,
        dark,
        [&](QPainter& p, int c, int r) {
            const double q = r == 0 ? openness[c] : 1;
            // Three seconds in, the sheen is over, so row 0 shows openness alone. Row 1 replaces
            // this for phases from 0 up: column 2 is drawn at now + 0.15, while column 0 with -1
            // keeps the quiet moment.
            std::optional<double> seconds = now + 3;
            if (r == 1 && phases[c] >= 0)
                seconds = now + phases[c];
            BlinkingEye::draw(p, QSizeF(38, 32), dark, 2, q, seconds);
        },
        [&](int c, int r) {
            return r == 0          ? QStringLiteral("q %1").arg(openness[c])
                   : phases[c] < 0 ? QStringLiteral("no sheen")
                                   : QStringLiteral("sheen %1 s").arg(phases[c]);
        });
}

void eyeMarks(bool dark) {
    sheet(
        QStringLiteral("eye-mark-%1.png").arg(scheme(dark)), 3, 1, QSizeF(40, 32), 3, dark,
        [&](QPainter& p, int c, int) {
            const QSizeF size = c == 2 ? QSizeF(40, 32) : QSizeF(24, 20);
            // The first two marks are drawn at 3 s, after the sheen; the last at 0.45 s, while it
            // crosses.
            EyeGlyph::draw(p, size, EyeMark::markStyle(dark, c != 0), now + (c == 2 ? 0.45 : 3));
        },
        [](int c, int) {
            return c == 0   ? QStringLiteral("closed 24x20")
                   : c == 1 ? QStringLiteral("open 24x20")
                            : QStringLiteral("open 40x32, sheen");
        });
}

void shimmer(bool dark) {
    const QList<double> times{0, 0.3, 0.55, 1.1, 1.65, 2.0, 2.19, 3};
    const QRectF card(0, 0, 300, 90);
    sheet(
        QStringLiteral("shimmer-%1.png").arg(scheme(dark)), 2, int(times.size()), card.size(), 1, dark,
        [&](QPainter& p, int c, int r) {
            // Column 0 paints the shimmer as a fill, column 1 as a border, and each row is one
            // moment of the sweep.
            const GoldShimmer shimmer(dark);
            if (c == 0) {
                shimmer.paint(p, card, now + times[r]);
                return;
            }
            p.setPen(Qt::NoPen);
            // The border is painted over a card fill, drawn first at full opacity; the lower
            // opacity set after it touches the border only.
            p.setBrush(Theme{dark}.cardFill());
            p.drawRoundedRect(card, 16, 16);
            p.setOpacity(dark ? 0.75 : 0.85);
            shimmer.paintBorder(p, card, 16, now + times[r]);
        },
        [&](int c, int r) {
            return QStringLiteral("%1 at %2 s")
                .arg(c ? QStringLiteral("border") : QStringLiteral("fill"))
                .arg(times[r]);
        });
}

void backdrops() {
    const QSize size(340, 560);
    // Both schemes share this one sheet, so its ground and labels are the light ones. Columns 0
    // and 1 are light asleep and awake, columns 2 and 3 dark asleep and awake.
    sheet(
        QStringLiteral("backdrop.png"), 4, 1, QSizeF(size), 1, false,
        [&](QPainter& p, int c, int) {
            // Keeps whatever the backdrop paints beyond its size out of the neighbouring cells.
            p.setClipRect(QRectF(QPointF(0, 0), QSizeF(size)));
            Backdrop::draw(p, size, c >= 2, c % 2 ? 1 : 0, dpr);
        },
        [](int c, int) {
            return QStringLiteral("%1, %2").arg(scheme(c >= 2),
                                                c % 2 ? QStringLiteral("awake") : QStringLiteral("asleep"));
        });
    sheet(
        QStringLiteral("marble.png"), 2, 1, QSizeF(size), 1, false,
        [&](QPainter& p, int c, int) {
            // The sheet's ground is light in both columns, so each marble gets a ground of its own
            // scheme first.
            p.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), c ? QColor(17, 17, 21) : QColor(247, 246, 245));
            p.drawImage(QPointF(0, 0), MarbleVeins::picture(size, c == 1, dpr));
        },
        [](int c, int) { return c ? QStringLiteral("marble dark") : QStringLiteral("marble light"); });
}

void tidyMarks(bool dark) {
    // Columns: idle, working at three moments, done, locked idle, locked done.
    struct Cell {
        QString label;
        TidyPhase phase;
        bool locked;
        // Seconds after now at which the mark is painted.
        double at;
    };
    const QList<Cell> cells{
        {QStringLiteral("idle"), TidyPhase::idle, false, 2},
        {QStringLiteral("working 0 s"), TidyPhase::working, false, 2},
        {QStringLiteral("working +0.35"), TidyPhase::working, false, 2.35},
        {QStringLiteral("working +0.7"), TidyPhase::working, false, 2.7},
        {QStringLiteral("done"), TidyPhase::done, false, 2},
        {QStringLiteral("done, bouncing"), TidyPhase::done, false, 0.1},
        {QStringLiteral("replacing"), TidyPhase::done, false, 0.05},
        {QStringLiteral("locked"), TidyPhase::idle, true, 2},
        {QStringLiteral("locked done"), TidyPhase::done, true, 2},
    };
    sheet(
        QStringLiteral("tidy-mark-%1.png").arg(scheme(dark)), int(cells.size()), 1, QSizeF(38, 32), 3, dark,
        [&](QPainter& p, int c, int) {
            TidyMark mark;
            mark.resize(38, 32);
            mark.setPalette(SchemePalette::make(dark));
            mark.setLocked(cells[c].locked);
            // Done is entered from working, as in a real tidy, and not straight from the fresh
            // mark's idle phase.
            if (cells[c].phase == TidyPhase::done)
                mark.setPhase(TidyPhase::working);
            mark.setPhase(cells[c].phase);
            // The clock stands still at now while the phases are set, so the offset is also the
            // time since the change: 0.1 paints the mark a tenth of a second into done.
            mark.paintAt(p, now + cells[c].at);
        },
        [&](int c, int) { return cells[c].label; });
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Fixed before any drawing, so widgets that ask the shared clock get the same moment as the
    // explicit times.
    AnimationClock::shared().setTimeSource([] { return now; });
    QTemporaryDir temporary(QDir::temp().filePath(QStringLiteral("sorvanel-gallery-XXXXXX")));
    // The pictures are to be looked at after the program ends, so the folder must outlive this
    // object.
    temporary.setAutoRemove(false);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QDir().mkpath(folder);
    for (const bool dark : {false, true}) {
        themeSwatches(dark);
        blinkingEye(dark);
        eyeMarks(dark);
        shimmer(dark);
        tidyMarks(dark);
    }
    // These two go through both schemes themselves and so stay outside the loop.
    menuBar();
    backdrops();
    QTextStream(stdout) << folder << Qt::endl;
    return 0;
}
