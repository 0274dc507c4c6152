// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsShots.h"

#include "AnimationClock.h"
#include "AppModel.h"
#include "SchemePalette.h"
#include "SettingsView.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

namespace {

constexpr qreal Ratio = 2;
// A whole number of shimmer periods: every border at rest between two sweeps, so that the
// same settings always make the same picture.
constexpr double Still = 6000 * 5.5;

QString scheduleName(AutoTidy schedule) {
    switch (schedule) {
    case AutoTidy::off:
        return QStringLiteral("off");
    case AutoTidy::daily:
        return QStringLiteral("daily");
    case AutoTidy::weekly:
        return QStringLiteral("weekly");
    case AutoTidy::monthly:
        return QStringLiteral("monthly");
    }
    return {};
}

} // namespace

QStringList renderSettingsShots(AppModel& model, const QString& folder) {
    const AutoTidy schedule = model.settings().autoTidy();
    const Appearance appearance = model.settings().appearance();
    QDir().mkpath(folder);
    AnimationClock::shared().setTimeSource([] { return Still; });

    QStringList written;
    for (const AutoTidy choice : {AutoTidy::off, AutoTidy::daily, AutoTidy::weekly, AutoTidy::monthly}) {
        for (const bool dark : {false, true}) {
            model.settings().setAutoTidy(choice);
            model.settings().setAppearance(dark ? Appearance::dark : Appearance::light);
            // A view of its own for each picture: nothing caught halfway through a change.
            SettingsView view(model);
            // The palette a bound window has.
            view.setPalette(SchemePalette::make(model.darkScheme()));
            // Laid out and painted as on screen, without showing a window.
            view.setAttribute(Qt::WA_DontShowOnScreen);
            view.show();
            // Each level of the layout settles in a pass of its own.
            for (int pass = 0; pass < 10; ++pass)
                QCoreApplication::sendPostedEvents();

            QImage image((QSizeF(view.size()) * Ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(Ratio);
            image.fill(Qt::transparent);
            view.render(&image, {}, {}, QWidget::DrawWindowBackground | QWidget::DrawChildren);
            const QString file = QDir(folder).filePath(
                QStringLiteral("settings-%1-%2.png")
                    .arg(scheduleName(choice), dark ? QStringLiteral("dark") : QStringLiteral("light")));
            if (image.save(file))
                written.append(file);
        }
    }
    AnimationClock::shared().setTimeSource({});
    model.settings().setAutoTidy(schedule);
    model.settings().setAppearance(appearance);
    return written;
}
