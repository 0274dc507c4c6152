// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the panel in its main states, the settings window for each schedule choice and
// the toast, light and dark, to PNG files for a look by eye, and prints the folder.
// Usage: screenshots [--check] [folder]
// Without a folder it makes a new one under the build folder. --check reads every file
// back and fails when one is missing, unreadable or blank.
#include "../model/ModelFixture.h"
#include "AnimationClock.h"
#include "PanelShots.h"
#include "SchemePalette.h"
#include "SettingsShots.h"
#include "ToastView.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTextStream>

namespace {

constexpr qreal Ratio = 2;
// A whole number of shimmer periods: the border at rest between two sweeps.
constexpr double Still = 6000 * 5.5;

// Something for the translucent capsule to sit on: a desktop-like wash with a strip of
// text-dark and light, so both the fill and the shadow show.
void paintWallpaper(QPainter& painter, const QSizeF& size, bool dark) {
    QLinearGradient wash(0, 0, size.width(), size.height());
    wash.setColorAt(0, dark ? QColor(38, 44, 62) : QColor(176, 196, 222));
    wash.setColorAt(1, dark ? QColor(64, 40, 52) : QColor(226, 208, 190));
    painter.fillRect(QRectF(QPointF(0, 0), size), wash);
}

QString toastShot(const QString& folder, const QString& name, bool dark, bool detail, double seconds,
                  bool opaque = false) {
    AnimationClock::shared().setTimeSource([seconds] { return seconds; });
    ToastView view(QStringLiteral("Desktop cleaned"),
                   detail ? QStringLiteral("9 items moved to 2026 December 03") : QString(),
                   QStringLiteral("sparkles"));
    view.setPalette(SchemePalette::make(dark));
    view.setOpaque(opaque);
    const QSizeF size = QSizeF(view.size()) + QSizeF(40, 24);
    QImage image((size * Ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(Ratio);
    {
        QPainter painter(&image);
        paintWallpaper(painter, size, dark);
    }
    view.render(&image, QPoint(20, 12), {}, QWidget::DrawChildren);
    AnimationClock::shared().setTimeSource({});
    const QString file = QDir(folder).filePath(name);
    return image.save(file) ? file : QString();
}

QStringList toastShots(const QString& folder) {
    QStringList written;
    for (const bool dark : {false, true}) {
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        written
            << toastShot(folder, QStringLiteral("toast-%1.png").arg(scheme), dark, true, Still)
            << toastShot(folder, QStringLiteral("toast-title-only-%1.png").arg(scheme), dark, false, Still)
            // 1.1 s into a period the shimmer's band crosses the middle.
            << toastShot(folder, QStringLiteral("toast-shimmer-%1.png").arg(scheme), dark, true, Still + 1.1)
            // As drawn where no compositor runs.
            << toastShot(folder, QStringLiteral("toast-opaque-%1.png").arg(scheme), dark, true, Still, true);
    }
    return written;
}

// Blank: unreadable, or a single colour over the whole picture.
QString problem(const QString& file) {
    const QImage image(file);
    if (image.isNull())
        return QStringLiteral("missing or unreadable");
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
        if (colours.size() >= 16)
            return {};
    }
    return QStringLiteral("blank (%1 colours)").arg(colours.size());
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ModelFixture::initProcess();
    QStringList arguments = app.arguments().mid(1);
    const bool check = arguments.removeAll(QStringLiteral("--check")) > 0;
    QString folder = arguments.value(0);
    if (folder.isEmpty())
        folder = QDir(QStringLiteral(SORVANEL_BUILD_DIR))
                     .filePath(QStringLiteral("screenshots-") +
                               QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QDir().mkpath(folder);
    folder = QDir(folder).absolutePath();

    QStringList written = toastShots(folder);
    written << renderPanelShots(folder);
    {
        ModelFixture fixture;
        AppModel& model = fixture.createModel();
        written << renderSettingsShots(model, folder);
    }

    QTextStream out(stdout);
    out << folder << Qt::endl;
    if (!check)
        return written.contains(QString()) ? 1 : 0;

    const QStringList expected = [&] {
        QStringList names;
        for (const QString& scheme : {QStringLiteral("light"), QStringLiteral("dark")}) {
            for (const QString& state : panelShotStates())
                names << QStringLiteral("panel-") + state + QLatin1Char('-') + scheme;
            for (const QString& toast : {QStringLiteral("toast"), QStringLiteral("toast-title-only"),
                                         QStringLiteral("toast-shimmer"), QStringLiteral("toast-opaque")})
                names << toast + QLatin1Char('-') + scheme;
            for (const QString& schedule : {QStringLiteral("off"), QStringLiteral("daily"),
                                            QStringLiteral("weekly"), QStringLiteral("monthly")})
                names << QStringLiteral("settings-") + schedule + QLatin1Char('-') + scheme;
        }
        return names;
    }();
    int failures = 0;
    for (const QString& name : expected) {
        const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
        const QString wrong = problem(file);
        if (!wrong.isEmpty()) {
            ++failures;
            out << "screenshots: " << file << ": " << wrong << Qt::endl;
        }
    }
    return failures == 0 ? 0 : 1;
}
