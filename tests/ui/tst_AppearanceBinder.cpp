#include "../model/ModelFixture.h"
#include "AppearanceBinder.h"
#include "CardModifier.h"
#include "PaletteScheme.h"
#include "SchemePalette.h"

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

    QWidget root;
    CardModifier* card;
};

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
        model.setAppearance(Appearance(first));
        AppearanceBinder binder(model);
        CardWindow window;
        binder.bind(&window.root);
        QList<bool> followed;
        binder.follow([&](bool dark) { followed.append(dark); });

        const bool before = model.darkScheme();
        QCOMPARE(window.card->dark(), before);
        const QColor was = window.centre();
        model.setAppearance(Appearance(second));
        QVERIFY(model.darkScheme() != before);
        // No turn of the event loop: the very next paint is in the other scheme.
        QCOMPARE(window.card->dark(), !before);
        const QColor now = window.centre();
        QVERIFY2(before ? now.lightness() > was.lightness() + 100 : now.lightness() < was.lightness() - 100,
                 qPrintable(was.name() + QStringLiteral(" -> ") + now.name()));
        QCOMPARE(followed, (QList<bool>{before, !before}));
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
        model.setAppearance(Appearance(appearance));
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
        model.setAppearance(Appearance::dark);
        QTRY_VERIFY(binder.paletteOverridden());
        QVERIFY(::paletteIsDark());

        model.setAppearance(Appearance::system);
        QVERIFY2(!model.darkScheme(), "the desktop is light");
        QCoreApplication::processEvents();
        QVERIFY(!binder.paletteOverridden());
        QCOMPARE(QApplication::palette().color(QPalette::Window), desktop.color(QPalette::Window));
    }
};

SORVANEL_TEST_MAIN(TestAppearanceBinder)
#include "tst_AppearanceBinder.moc"
