// SPDX-License-Identifier: GPL-3.0-or-later
#include "../model/ModelFixture.h"
#include "AppearanceBinder.h"
#include "CardModifier.h"
#include "CardShadow.h"
#include "PaletteScheme.h"
#include "SchemePalette.h"
#include "Theme.h"
#include "ThemedLabel.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

namespace {


// A window with one card, as the panel and the settings have.
struct CardWindow {
    CardWindow() {
        root.resize(200, 120);
        auto* layout = new QVBoxLayout(&root);
        card = new CardModifier(16, &root);
        layout->addWidget(card);
    }

    // The card fill at the card's centre, as drawn now.
    QColor centre() {
        const QImage image = root.grab().toImage();
        return image.pixelColor(card->geometry().center());
    }

    CardShadow* shadow() const {
        for (QObject* child : root.children()) {
            if (auto* found = dynamic_cast<CardShadow*>(child))
                return found;
        }
        return nullptr;
    }

    QWidget root;
    CardModifier* card;
};

// The strongest alpha of what `widget` draws by itself.
int drawnAlpha(QWidget* widget) {
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, {}, {}, QWidget::DrawChildren);
    int most = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, qAlpha(image.pixel(x, y)));
    }
    return most;
}

} // namespace

class TestAppearanceBinder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ModelFixture::initProcess(); }

    void cleanup() { QApplication::setPalette(QPalette()); }

    void switchingAppearanceRedrawsAtOnce_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("light to dark") << int(Appearance::light) << int(Appearance::dark);
        QTest::newRow("dark to light") << int(Appearance::dark) << int(Appearance::light);
        QTest::newRow("dark to a light desktop") << int(Appearance::dark) << int(Appearance::system);
    }

    void switchingAppearanceRedrawsAtOnce() {
        QFETCH(int, first);
        QFETCH(int, second);
        ModelFixture fixture;
        AppModel& model = fixture.createModel();
        model.settings().setAppearance(Appearance(first));
        AppearanceBinder binder(model);
        CardWindow window;
        binder.bind(&window.root);
        QList<bool> followed;
        binder.follow([&](bool dark) { followed.append(dark); });

        const bool before = model.darkScheme();
        QCOMPARE(Theme::of(window.card).dark, before);
        const QColor was = window.centre();
        model.settings().setAppearance(Appearance(second));
        QVERIFY(model.darkScheme() != before);
        // No turn of the event loop: the very next paint is in the other scheme.
        QCOMPARE(Theme::of(window.card).dark, !before);
        const QColor now = window.centre();
        QVERIFY2(before ? now.lightness() > was.lightness() + 100 : now.lightness() < was.lightness() - 100,
                 qPrintable(was.name() + QStringLiteral(" -> ") + now.name()));
        QCOMPARE(followed, (QList<bool>{before, !before}));
    }

    void aWidgetAddedLaterTakesTheWindowsScheme_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light window") << false;
        QTest::newRow("dark window") << true;
    }

    // Nothing tells a widget its scheme: one added to a bound window has the window's, even
    // while the application palette is still in the other.
    void aWidgetAddedLaterTakesTheWindowsScheme() {
        QFETCH(bool, dark);
        ModelFixture fixture;
        AppModel& model = fixture.createModel();
        model.settings().setAppearance(dark ? Appearance::light : Appearance::dark);
        AppearanceBinder binder(model);
        QWidget root;
        root.resize(200, 120);
        binder.bind(&root);
        // The application palette follows on the next turn of the event loop; until then a
        // widget that belongs to no window is in the other scheme.
        model.settings().setAppearance(dark ? Appearance::dark : Appearance::light);
        QCOMPARE(SchemePalette::isDark(QApplication::palette()), !dark);
        auto* card = new CardModifier(16);
        ThemedLabel* note = ThemedLabel::hint(QStringLiteral("Added later"));
        QCOMPARE(Theme::of(note).dark, !dark);

        card->contentLayout()->addWidget(note);
        auto* layout = new QVBoxLayout(&root);
        layout->addWidget(card);
        layout->activate();
        QCOMPARE(Theme::of(card).dark, dark);
        QCOMPARE(note->palette().color(QPalette::WindowText), Theme{dark}.faintText());
        // The card fill right of the short note, over the window's own background.
        const QColor fill = root.grab().toImage().pixelColor(card->geometry().bottomRight() - QPoint(20, 8));
        QVERIFY2(dark ? fill.lightness() < 80 : fill.lightness() > 200, qPrintable(fill.name()));
    }

    void switchingRedrawsACardsKeptShadow_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light to dark") << true;
        QTest::newRow("dark to light") << false;
    }

    // A card's shadow keeps its blurred picture between paints; a new scheme must not find
    // the old one.
    void switchingRedrawsACardsKeptShadow() {
        QFETCH(bool, dark);
        ModelFixture fixture;
        AppModel& model = fixture.createModel();
        model.settings().setAppearance(dark ? Appearance::light : Appearance::dark);
        AppearanceBinder binder(model);
        CardWindow window;
        binder.bind(&window.root);
        // Shown, so that the shadow follows the card's place and size.
        window.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window.root));
        CardShadow* shadow = window.shadow();
        QVERIFY(shadow);
        QVERIFY(std::abs(drawnAlpha(shadow) - CardShadow::colour(!dark).alpha()) <= 2);

        model.settings().setAppearance(dark ? Appearance::dark : Appearance::light);
        const int alpha = drawnAlpha(shadow);
        QVERIFY2(std::abs(alpha - CardShadow::colour(dark).alpha()) <= 2,
                 qPrintable(QStringLiteral("the shadow drawn at alpha %1").arg(alpha)));
    }

    void paletteFollowsForTheDesktopStylesWidgets_data() {
        QTest::addColumn<int>("appearance");
        QTest::addColumn<bool>("dark");
        QTest::newRow("forced dark") << int(Appearance::dark) << true;
        QTest::newRow("forced light") << int(Appearance::light) << false;
        QTest::newRow("following a light desktop") << int(Appearance::system) << false;
    }

    void paletteFollowsForTheDesktopStylesWidgets() {
        QFETCH(int, appearance);
        QFETCH(bool, dark);
        ModelFixture fixture;
        AppModel& model = fixture.createModel();
        AppearanceBinder binder(model);
        model.settings().setAppearance(Appearance(appearance));
        QTRY_COMPARE(SchemePalette::isDark(QApplication::palette()), dark);
    }

    // Following the desktop, the model reads the application palette; after a forced dark
    // it must find the desktop's light one again, not the dark one put there for it.
    void backToTheDesktopReadsTheDesktopsPalette() {
        const QPalette desktop = QApplication::palette();
        QVERIFY(!SchemePalette::isDark(desktop));
        ModelFixture fixture;
        fixture.services.paletteIsDark = &::paletteIsDark;
        AppModel& model = fixture.createModel();
        AppearanceBinder binder(model);
        model.settings().setAppearance(Appearance::dark);
        QTRY_VERIFY(binder.paletteOverridden());
        QVERIFY(::paletteIsDark());

        model.settings().setAppearance(Appearance::system);
        QVERIFY2(!model.darkScheme(), "the desktop is light");
        QCoreApplication::processEvents();
        QVERIFY(!binder.paletteOverridden());
        QCOMPARE(QApplication::palette().color(QPalette::Window), desktop.color(QPalette::Window));
    }

    // While the program's own dark palette stands in for the desktop's light one, the
    // desktop still counts as light (the tray icon and a desktop with no stated preference
    // go by it), and following the desktop again finds it light.
    void theDesktopStaysLightUnderTheProgramsPalette() {
        QVERIFY(!SchemePalette::isDark(QApplication::palette()));
        ModelFixture fixture;
        fixture.services.paletteIsDark = &::paletteIsDark;
        AppModel& model = fixture.createModel();
        AppearanceBinder binder(model);
        model.start();
        model.settings().setAppearance(Appearance::dark);
        QTRY_VERIFY(binder.paletteOverridden());
        QVERIFY(::paletteIsDark());

        model.settings().setAppearance(Appearance::light);
        model.settings().setAppearance(Appearance::dark);
        QVERIFY(model.darkScheme());
        QVERIFY2(!model.desktopDark(), "the program's own palette was taken for the desktop's");
    }
};

SORVANEL_TEST_MAIN(TestAppearanceBinder)
#include "tst_AppearanceBinder.moc"
