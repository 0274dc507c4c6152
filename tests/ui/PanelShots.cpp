// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelShots.h"

#include "../model/ModelFixture.h"
#include "AnimationClock.h"
#include "PanelView.h"
#include "SchemePalette.h"
#include "TestSupport.h"

#include <QDir>
#include <QImage>

#include <functional>

namespace {

// Draws the panel to PNG files, one for each pairing of a prepared state with the light or dark
// scheme. shots() pairs state names with functions that bring a fresh fixture into the state;
// render() runs such a function, builds a view on the model and paints it without a visible
// window. The animation clock is shared, so render() puts in a time source of its own and takes it
// out again before returning.
constexpr qreal Ratio = 2;
// A whole number of shimmer periods: every border at rest between two sweeps.
constexpr double Still = 6000 * 5.5;

const QStringList desktopItems{
    QStringLiteral("Invoice March.pdf"), QStringLiteral("Screenshot 2026-12-02 at 09.41.12.png"),
    QStringLiteral("notes.txt"),         QStringLiteral("holiday.jpg"),
    QStringLiteral("Project plan.docx"), QStringLiteral("archive.zip"),
    QStringLiteral("recording.m4a"),
};

void putOnDesktop(ModelFixture& f) {
    for (const QString& name : desktopItems)
        TestSupport::writeFile(f.onDesktop(name));
    f.model->refreshDesktop();
    f.settle();
}

struct Shot {
    QString name;
    std::function<void(ModelFixture&)> prepare;
    bool expandKeep = false;
};

QList<Shot> shots() {
    return {
        {QStringLiteral("idle"), [](ModelFixture& f) { putOnDesktop(f); }},
        {QStringLiteral("awake"),
         [](ModelFixture& f) {
             putOnDesktop(f);
             f.model->startAwake(120);
             // Moves the fixture's clock, which is separate from the animation clock that render()
             // controls.
             f.clock.advance(std::chrono::minutes(17));
         }},
        {QStringLiteral("tidying"),
         [](ModelFixture& f) {
             putOnDesktop(f);
             f.model->demoTidyAnimation();
         }},
        {QStringLiteral("cleaned"),
         [](ModelFixture& f) {
             putOnDesktop(f);
             f.runTidy(false);
             f.settle();
         }},
        {QStringLiteral("no-access"),
         [](ModelFixture& f) {
             // The folder itself goes, not just its content, so the refresh has no directory to
             // read.
             QDir(ModelFixture::desktopFolder()).removeRecursively();
             f.model->refreshDesktop();
             f.settle();
         }},
        {QStringLiteral("banner"),
         [](ModelFixture& f) {
             putOnDesktop(f);
             f.runTidy(false);
             f.settle();
             f.clock.advance(std::chrono::minutes(5));
             f.model->setFlash(QStringLiteral("2 items were moved or deleted since, so couldn't come back."));
         }},
        {QStringLiteral("keep-list"),
         [](ModelFixture& f) {
             putOnDesktop(f);
             // Entries 2 and 4 are notes.txt and Project plan.docx; reordering desktopItems
             // changes which ones are kept.
             f.model->setKept(desktopItems[2], true);
             f.model->setKept(desktopItems[4], true);
             f.model->refreshDesktop();
             f.settle();
         },
         true},
    };
}

QString render(const Shot& shot, bool dark, const QString& folder) {
    ModelFixture f;
    f.store.set(QStringLiteral("archivePath"), f.archive());
    AppModel& model = f.createModel();
    model.settings().setAppearance(dark ? Appearance::dark : Appearance::light);
    // Every spring starts long before the picture, and so has come to rest in it.
    double seconds = Still - 100;
    // Captured by reference, so assigning to `seconds` moves the time: 32900 while the state is
    // prepared, 33000 for the picture.
    AnimationClock::shared().setTimeSource([&seconds] { return seconds; });
    shot.prepare(f);

    QString written;
    {
        // In a block of its own, so that the view is gone before the time source is reset and
        // before the fixture goes.
        PanelView panel(model, shot.expandKeep);
        // The palette a bound window has.
        panel.setPalette(SchemePalette::make(model.darkScheme()));
        panel.setAttribute(Qt::WA_DontShowOnScreen);
        panel.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        seconds = Still;
        AnimationClock::shared().tickNow();
        QCoreApplication::processEvents();
        // Read after the jump in time, so that the hint belongs to the settled layout.
        panel.resize(panel.sizeHint());
        QCoreApplication::processEvents();

        // A 300 x 400 panel would give a 600 x 800 image; the device pixel ratio lets the painting
        // go on in logical coordinates.
        QImage image((QSizeF(panel.size()) * Ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(Ratio);
        image.fill(Qt::transparent);
        panel.render(&image, {}, {}, QWidget::DrawWindowBackground | QWidget::DrawChildren);
        const QString file = QDir(folder).filePath(
            QStringLiteral("panel-%1-%2.png")
                .arg(shot.name, dark ? QStringLiteral("dark") : QStringLiteral("light")));
        // After a failed save `written` stays empty, and renderPanelShots() leaves the picture out
        // of its list.
        if (image.save(file))
            written = file;
        panel.hide();
    }
    // The source refers to the local `seconds`, so it must not outlive this call.
    AnimationClock::shared().setTimeSource({});
    return written;
}

} // namespace

QStringList panelShotStates() {
    QStringList names;
    for (const Shot& shot : shots())
        names << shot.name;
    return names;
}

QStringList renderPanelShots(const QString& folder) {
    QDir().mkpath(folder);
    QStringList written;
    for (const Shot& shot : shots()) {
        for (const bool dark : {false, true}) {
            const QString file = render(shot, dark, folder);
            if (!file.isEmpty())
                written << file;
        }
    }
    return written;
}
