// SPDX-License-Identifier: GPL-3.0-or-later
#include "CardModifier.h"
#include "GhostButton.h"
#include "PillMenu.h"
#include "PillPicker.h"
#include "PrimaryButton.h"
#include "QuietSwitch.h"
#include "SchemePalette.h"
#include "SecondaryButton.h"
#include "ToggleSwitch.h"
#include "UiFont.h"

#include <QMenu>
#include <QtTest>

namespace {

// Drives the controls offscreen and checks what they draw, which signals they send and where their
// parts sit. The free functions build pickers and menus with known options and turn a widget into
// an image. The tests then compare peak alpha, selections and geometry, or send mouse clicks and
// count signals with spies. Rendering starts from a transparent image and leaves out the window
// background, so the alpha left behind comes from the control and its children. Most tests need no
// shown window, so they size a control by hand before rendering or clicking it.
QImage rendered(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// Walks the rows as packed 32-bit pixels, so the image must have a 32-bit format such as the one
// `rendered` makes. Premultiplying scales the colour channels but leaves alpha as it is, so the
// value can be read straight from the pixel. An empty image gives 0.
int maxAlpha(const QImage& image) {
    int most = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, qAlpha(line[x]));
    }
    return most;
}

// The caller owns the picker, which has no parent. The selection may lie outside the three
// options, as -1 does. The size is set by hand because no layout does it, and both `cellRect` and
// the rendering need it.
PillPicker* durations(const QVariant& selection) {
    auto* picker = new PillPicker;
    picker->setOptions<int>({5, 15, 30}, [](const int& m) { return QStringLiteral("%1m").arg(m); });
    picker->setSelection(selection);
    picker->resize(240, picker->sizeHint().height());
    return picker;
}

// The label function words any number, not just the three options, which is how a selection of 14
// still gets a label. The caller owns the menu.
PillMenu* ages(const QVariant& selection) {
    auto* menu = new PillMenu;
    menu->setOptions<int>({0, 1, 3},
                          [](const int& n) { return QStringLiteral("Older than %1 days").arg(n); });
    menu->setSelection(selection);
    return menu;
}

} // namespace

// Each test builds its own controls, so no state passes from one to the next. Qt Test runs a slot
// once for each row of the slot with the same name and `_data` at the end.
class tst_Controls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void disabledButtonsFade_data();
    void disabledButtonsFade();
    void pickerMatchingNothingLightsNothing();
    void pressingThePickedPillWritesItAgain();
    void listenerAnswerToAPickWins();
    void menuTicksOnlyTheSelection_data();
    void menuTicksOnlyTheSelection();
    void choosingFromTheMenuWritesTheSelection();
    void switchReportsOnlyTheUsersFlips();
    void cardShadowFollowsTheCard();
    void pillLabelsFitTheirPills_data();
    void pillLabelsFitTheirPills();
    void infinityStandsAsTallAsTheDigits_data();
    void infinityStandsAsTallAsTheDigits();
};

void tst_Controls::disabledButtonsFade_data() {
    QTest::addColumn<QString>("style");
    // The peak alpha expected of a disabled button as a share of full; 1.0 stands for no fading at
    // all.
    QTest::addColumn<double>("opacity");
    QTest::newRow("primary") << QStringLiteral("primary") << 0.28;
    QTest::newRow("secondary") << QStringLiteral("secondary") << 0.35;
    QTest::newRow("ghost looks the same") << QStringLiteral("ghost") << 1.0;
}

void tst_Controls::disabledButtonsFade() {
    QFETCH(QString, style);
    QFETCH(double, opacity);
    // Makes a fresh button on each call, so the enabled and the disabled one share no state. A
    // style that is neither primary nor secondary gives the ghost button.
    auto make = [&]() -> std::unique_ptr<StyledButton> {
        if (style == QLatin1String("primary"))
            return std::make_unique<PrimaryButton>(QStringLiteral("Tidy now"));
        if (style == QLatin1String("secondary"))
            return std::make_unique<SecondaryButton>(QStringLiteral("Finder"));
        return std::make_unique<GhostButton>(Glyph::Gearshape);
    };
    for (bool dark : {false, true}) {
        auto enabled = make();
        auto disabled = make();
        // Both buttons get the same palette, glyph and size, leaving the enabled state as the only
        // difference between the two pictures.
        for (StyledButton* button : {enabled.get(), disabled.get()}) {
            button->setPalette(SchemePalette::make(dark));
            button->setGlyph(Glyph::Folder);
            button->resize(button->sizeHint());
        }
        disabled->setEnabled(false);
        const QImage on = rendered(*enabled);
        const QImage off = rendered(*disabled);
        // The comparison is exact because 1.0 comes unchanged from the data row. Such a row wants
        // identical pictures, and `continue` skips the alpha checks, which are for buttons that do
        // fade.
        if (opacity == 1.0) {
            QVERIFY2(on == off, "a disabled ghost button must look like an enabled one");
            continue;
        }
        // The enabled button must reach full alpha somewhere, or the peak of the disabled one
        // would not measure its opacity. At 0.28 the target is 71.4, so peaks from 70 to 73 pass;
        // at 0.35 it is 89.25, so 88 to 91 pass.
        QCOMPARE(maxAlpha(on), 255);
        QVERIFY2(std::abs(maxAlpha(off) - 255 * opacity) <= 2,
                 qPrintable(QStringLiteral("disabled drawn at alpha %1").arg(maxAlpha(off))));
    }
}

void tst_Controls::pickerMatchingNothingLightsNothing() {
    // In the light scheme the lit pill is opaque white under full-strength text; everything
    // else (track, muted labels) is translucent.
    std::unique_ptr<PillPicker> none(durations(-1));
    // The counterpart with a real selection proves that a lit pill does reach alpha 255, so the
    // lower bound asked of the other picker means something.
    std::unique_ptr<PillPicker> lit(durations(15));
    QCOMPARE(none->selectedIndex(), -1);
    QCOMPARE(maxAlpha(rendered(*lit)), 255);
    // Muted text over the quiet track is the most a dim pill can reach.
    const Theme light{false};
    // Painting one translucent layer over another gives a + b - a*b, which is never more than a +
    // b. The sum is therefore a ceiling for muted text on the track, and `qCeil` leaves room for
    // rounding.
    QVERIFY2(maxAlpha(rendered(*none)) <=
                 qCeil(255 * (light.mutedText().alphaF() + light.quietFill().alphaF())),
             "a selection outside the options must light no pill and mute every label");
}

void tst_Controls::pressingThePickedPillWritesItAgain() {
    std::unique_ptr<PillPicker> picker(durations(15));
    QSignalSpy picked(picker.get(), &PillPicker::picked);
    QSignalSpy changed(picker.get(), &PillPicker::selectionChanged);
    // Cell 1 is the 15 that is already picked. The press must still send `picked`, while
    // `selectionChanged` stays silent because the value is the same.
    QTest::mouseClick(picker.get(), Qt::LeftButton, {}, picker->cellRect(1).center().toPoint());
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.at(0).at(0), QVariant(15));
    QCOMPARE(changed.size(), 0);

    // Cell 2 holds 30, a real change. The spies keep counting from the first click, so `picked`
    // stands at 2 and `selectionChanged` at 1.
    QTest::mouseClick(picker.get(), Qt::LeftButton, {}, picker->cellRect(2).center().toPoint());
    QCOMPARE(picker->selection(), QVariant(30));
    QCOMPARE(picked.size(), 2);
    QCOMPARE(changed.size(), 1);
}

void tst_Controls::listenerAnswerToAPickWins() {
    // The panel ends Keep Awake when the lit pill is pressed, which clears the selection.
    std::unique_ptr<PillPicker> picker(durations(15));
    // Sender and receiver live in one thread, so the listener runs inside the emission. A picker
    // that stored the pressed value after sending `picked` would overwrite the listener's -1 with
    // 15.
    connect(picker.get(), &PillPicker::picked, picker.get(), [&] { picker->setSelection(-1); });
    QTest::mouseClick(picker.get(), Qt::LeftButton, {}, picker->cellRect(1).center().toPoint());
    QCOMPARE(picker->selection(), QVariant(-1));
}

void tst_Controls::menuTicksOnlyTheSelection_data() {
    QTest::addColumn<int>("selection");
    QTest::addColumn<QString>("shown");
    // An index into the options, not a value: 3 sits at index 2 of {0, 1, 3}. With -1 no index
    // matches, so no item may have a tick.
    QTest::addColumn<int>("ticked");
    QTest::newRow("one of the options") << 3 << QStringLiteral("Older than 3 days") << 2;
    QTest::newRow("outside the options") << 14 << QStringLiteral("Older than 14 days") << -1;
}

void tst_Controls::menuTicksOnlyTheSelection() {
    QFETCH(int, selection);
    QFETCH(QString, shown);
    QFETCH(int, ticked);
    std::unique_ptr<PillMenu> menu(ages(selection));
    QCOMPARE(menu->currentLabel(), shown);
    // The test owns the built menu. It is declared after the `PillMenu`, so it is destroyed first.
    std::unique_ptr<QMenu> opened(menu->buildMenu());
    const QList<QAction*> items = opened->actions();
    QCOMPARE(items.size(), 3);
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(items[i]->text(), menu->label(menu->options().at(i)));
        // The tick is the item's icon, so an item without a tick must have a null icon.
        QCOMPARE(!items[i]->icon().isNull(), i == ticked);
    }
}

void tst_Controls::choosingFromTheMenuWritesTheSelection() {
    // Starting from 14, outside the options, makes the choice a real change of selection.
    std::unique_ptr<PillMenu> menu(ages(14));
    QSignalSpy picked(menu.get(), &PillMenu::picked);
    std::unique_ptr<QMenu> opened(menu->buildMenu());
    // Triggering the action stands for a click on the item, without opening the popup. Index 1 is
    // the option 1.
    opened->actions().at(1)->trigger();
    QCOMPARE(menu->selection(), QVariant(1));
    QCOMPARE(picked.size(), 1);
}

void tst_Controls::switchReportsOnlyTheUsersFlips() {
    // A binding writes the model on `switched` and the model writes back with setOn; that
    // write must not come round again as a flip.
    QuietSwitch row(QStringLiteral("Keep the screen on"));
    QSignalSpy switched(&row, &QuietSwitch::switched);
    QSignalSpy changed(&row, &QuietSwitch::isOnChanged);
    // A write from code changes the state, so `isOnChanged` fires once, but `switched` must stay
    // at 0.
    row.setOn(true);
    QCOMPARE(switched.size(), 0);
    QCOMPARE(changed.size(), 1);
    // No layout has run, so the toggle gets its size here. `mouseClick` without a position aims at
    // the widget's centre, which depends on that size.
    row.toggle()->resize(row.toggle()->sizeHint());
    QTest::mouseClick(row.toggle(), Qt::LeftButton);
    QCOMPARE(row.isOn(), false);
    QCOMPARE(switched.size(), 1);
    QCOMPARE(switched.at(0).at(0), QVariant(false));
}

void tst_Controls::cardShadowFollowsTheCard() {
    QWidget first;
    QWidget second;
    first.resize(400, 300);
    second.resize(400, 300);
    auto* card = new CardModifier(16, &first);
    card->setGeometry(20, 20, 200, 100);
    first.show();
    second.show();
    // Finds the shadow as a sibling of the card: a child widget of the parent that is not a
    // `CardModifier`. It gives null when there is none, which is how the test sees that a shadow
    // has gone.
    auto shadowOf = [](QWidget* parent) {
        QWidget* below = nullptr;
        for (QObject* child : parent->children()) {
            if (auto* w = qobject_cast<QWidget*>(child); w && !qobject_cast<CardModifier*>(w))
                below = w;
        }
        return below;
    };
    card->move(40, 60);
    QWidget* shadow = shadowOf(&first);
    QVERIFY(shadow);
    QVERIFY(shadow->geometry().contains(card->geometry()));
    QVERIFY2(shadow->geometry().center().y() > card->geometry().center().y(), "the shadow falls downwards");

    card->setParent(&second);
    // `setParent` hides a widget, even one that was visible, so the card has to be shown again
    // under its new parent.
    card->show();
    QVERIFY2(!shadowOf(&first), "the shadow stays behind with the old parent");
    QVERIFY(shadowOf(&second));
    QVERIFY(shadowOf(&second)->geometry().contains(card->geometry()));
    delete card;
    QVERIFY2(!shadowOf(&second), "the shadow goes with the card");
}

void tst_Controls::pillLabelsFitTheirPills_data() {
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("compact");
    // Whether the pills must share one width. Where a long label needs more than an equal share,
    // the row says false and only the fit is checked.
    QTest::addColumn<bool>("alike");
    // The settings header's appearance picker: "Automatic" is wider than a third of 210.
    QTest::newRow("appearance at 210")
        << QStringLiteral("Automatic Light Dark").split(QLatin1Char(' ')) << 210 << true << false;
    QTest::newRow("appearance at 170")
        << QStringLiteral("Automatic Light Dark").split(QLatin1Char(' ')) << 170 << true << false;
    QTest::newRow("group by at 170") << QStringLiteral("Day Week Month").split(QLatin1Char(' ')) << 170
                                     << false << true;
    QTest::newRow("durations at 312")
        << QStringLiteral("5m 15m 30m 1h 2h 5h \u221e").split(QLatin1Char(' ')) << 312 << false << true;
}

void tst_Controls::pillLabelsFitTheirPills() {
    QFETCH(QStringList, labels);
    QFETCH(int, width);
    QFETCH(bool, compact);
    QFETCH(bool, alike);
    PillPicker picker;
    picker.setCompact(compact);
    picker.setOptions<QString>(labels, [](const QString& text) { return text; });
    picker.resize(width, picker.sizeHint().height());
    QVERIFY(picker.textSize() >= 11);
    // Measured in the demi-bold face at the size the picker settled on, which may not fall below
    // 11.
    const QFontMetricsF metrics(UiFont::make(picker.textSize(), QFont::DemiBold));
    // The right edge of the pill before. Each pill must start at or after it, so gaps are allowed
    // but overlaps are not.
    qreal end = 0;
    for (int i = 0; i < labels.size(); ++i) {
        const QRectF cell = picker.cellRect(i);
        QVERIFY2(cell.left() >= end && QRectF(picker.rect()).contains(cell),
                 qPrintable(QStringLiteral("pill %1 overlaps its neighbour or leaves the track").arg(i)));
        QVERIFY2(metrics.horizontalAdvance(labels.at(i)) <= cell.width(),
                 qPrintable(QStringLiteral("\"%1\" is cut off: %2 wide in a pill of %3")
                                .arg(labels.at(i))
                                .arg(metrics.horizontalAdvance(labels.at(i)))
                                .arg(cell.width())));
        if (alike)
            QCOMPARE(cell.width(), picker.cellRect(0).width());
        end = cell.right();
    }
}

void tst_Controls::infinityStandsAsTallAsTheDigits_data() {
    QTest::addColumn<bool>("dark");
    // The selected value, not an index: 0 is the option labelled with the infinity sign.
    QTest::addColumn<int>("selected");
    QTest::newRow("light, a number picked") << false << 15;
    QTest::newRow("light, infinity picked") << false << 0;
    QTest::newRow("dark, a number picked") << true << 15;
    QTest::newRow("dark, infinity picked") << true << 0;
}

// The rows of a pill whose middle stands out from the pill's own fill beside the label (it
// shades from row to row under a lit pill), as [first, last].
static std::pair<int, int> inkRows(const QImage& image, const QRectF& cell) {
    // Clear of the lit pill's round ends.
    const int end = int(cell.height() / 2);
    // Cuts half the cell's height from each side: a cell 24 high loses 12 left and right. The
    // leftmost column that remains serves as the fill, so it has to be free of label.
    const QRect inner = cell.toAlignedRect().adjusted(end, 0, -end, 0);
    int first = -1;
    int last = -1;
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        const QColor fill = image.pixelColor(inner.left(), y);
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int apart = std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) +
                              std::abs(c.blue() - fill.blue());
            // The differences of the three channels are summed, so a grey 20 steps away gives 60
            // and does not count, while 21 steps give 63 and do.
            if (apart > 60) {
                // `first` is set once and `last` moves with every inked row. If no row has ink,
                // both stay -1, which the caller takes as a missing label.
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

// "∞" among "5m" and "15m" reads as their equal: its ink about as tall as the digits'.
void tst_Controls::infinityStandsAsTallAsTheDigits() {
    QFETCH(bool, dark);
    QFETCH(int, selected);
    PillPicker picker;
    picker.setPalette(SchemePalette::make(dark));
    picker.setOptions<int>({5, 15, 0}, [](const int& m) {
        return m == 0 ? QStringLiteral("\u221e") : QStringLiteral("%1m").arg(m);
    });
    picker.setSelection(selected);
    picker.resize(240, picker.sizeHint().height());
    QImage image(picker.size(), QImage::Format_ARGB32_Premultiplied);
    // An opaque ground turns the translucent track and text into solid colours, so that `inkRows`
    // can compare red, green and blue alone.
    image.fill(dark ? QColor(28, 28, 31) : QColor(Qt::white));
    picker.render(&image, {}, {}, QWidget::DrawChildren);

    const auto [digitsTop, digitsBottom] = inkRows(image, picker.cellRect(1));
    const auto [signTop, signBottom] = inkRows(image, picker.cellRect(2));
    QVERIFY2(digitsTop >= 0 && signTop >= 0, "a pill shows no label");
    // Both rows are part of the ink, hence the 1. With digits in rows 10 to 19, 10 high, a sign of
    // 8 to 11 rows passes.
    const int digits = digitsBottom - digitsTop + 1;
    const int sign = signBottom - signTop + 1;
    QVERIFY2(
        sign >= 0.8 * digits && sign <= digits + 1,
        qPrintable(QStringLiteral("\"\u221e\" is %1 px high beside digits of %2 px").arg(sign).arg(digits)));
    // And it sits on their middle, not below or above them.
    QVERIFY2(std::abs((signTop + signBottom) - (digitsTop + digitsBottom)) <= 2,
             qPrintable(QStringLiteral("rows %1-%2 beside the digits' %3-%4")
                            .arg(signTop)
                            .arg(signBottom)
                            .arg(digitsTop)
                            .arg(digitsBottom)));
}

SORVANEL_TEST_MAIN(tst_Controls)
#include "tst_Controls.moc"
