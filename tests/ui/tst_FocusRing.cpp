// SPDX-License-Identifier: GPL-3.0-or-later
#include "FocusRing.h"
#include "GhostButton.h"
#include "PillMenu.h"
#include "PillPicker.h"
#include "PrimaryButton.h"
#include "SchemePalette.h"
#include "SecondaryButton.h"
#include "Theme.h"
#include "ToggleSwitch.h"

#include <QPushButton>
#include <QtTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Paints the control into a transparent image. DrawChildren is passed without
// DrawWindowBackground, so the window background stays out of the picture and pixels the control
// leaves alone remain transparent. The fill is needed because a new QImage starts with undefined
// contents.
QImage ringSnapshot(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// Returns a control without a parent; the caller's layout takes it over. A kind that matches none
// of the tests falls through to the menu, so a new kind needs its own branch before that.
QWidget* focusableControl(const QString& kind) {
    if (kind == QLatin1String("switch"))
        return new ToggleSwitch(ToggleSwitch::Size::Regular);
    if (kind == QLatin1String("primary"))
        return new PrimaryButton(QStringLiteral("Tidy now"));
    if (kind == QLatin1String("secondary"))
        return new SecondaryButton(QStringLiteral("Choose…"));
    if (kind == QLatin1String("ghost"))
        return new GhostButton(Glyph::Gearshape);
    if (kind == QLatin1String("picker")) {
        auto* picker = new PillPicker;
        picker->setOptions<int>({5, 15, 30}, [](const int& m) { return QStringLiteral("%1m").arg(m); });
        picker->setSelection(15);
        picker->setMinimumWidth(200);
        return picker;
    }
    auto* menu = new PillMenu;
    menu->setOptions<int>({1, 3}, [](const int& n) { return QStringLiteral("%1 days").arg(n); });
    menu->setSelection(1);
    return menu;
}

} // namespace

class tst_FocusRing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ringOnlyForKeyboardFocus_data();
    void ringOnlyForKeyboardFocus();
};

void tst_FocusRing::ringOnlyForKeyboardFocus_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("dark");
    // Six kinds in two schemes make twelve rows, each with a window of its own.
    for (const char* kind : {"switch", "primary", "secondary", "ghost", "picker", "menu"}) {
        for (bool dark : {false, true})
            QTest::addRow("%s %s", kind, dark ? "dark" : "light") << QString::fromLatin1(kind) << dark;
    }
}

// Takes a picture of the control without focus, then compares later pictures with it: equal after
// mouse focus, different after Tab, equal again once focus is cleared.
void tst_FocusRing::ringOnlyForKeyboardFocus() {
    QFETCH(QString, kind);
    QFETCH(bool, dark);
    QWidget window;
    // Set on the window before the control is added, so the control inherits the scheme and
    // Theme::of() can later be asked about the control itself.
    window.setPalette(SchemePalette::make(dark));
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("Before"));
    layout->addWidget(before);
    QWidget* control = focusableControl(kind);
    layout->addWidget(control);
    window.show();
    window.activateWindow();
    // hasFocus() is true only in the active window, so the focus checks must wait for activation.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Puts focus on the other button, so that the idle picture cannot show the control focused.
    before->setFocus(Qt::OtherFocusReason);
    QVERIFY(before->hasFocus());
    const QImage idle = ringSnapshot(*control);

    control->setFocus(Qt::MouseFocusReason);
    QVERIFY(control->hasFocus());
    QCOMPARE(ringSnapshot(*control), idle);

    before->setFocus(Qt::OtherFocusReason);
    // A real Tab press makes Qt deliver the focus with its Tab reason. The control was added right
    // after this button, so it is next in the focus chain.
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY2(control->hasFocus(), "Tab reaches the control");
    QVERIFY(FocusRing::shown(control));
    const QImage ringed = ringSnapshot(*control);
    QVERIFY2(ringed != idle, "the ring shows with keyboard focus");

    // The changed pixels are the theme's accent, not a shade of what was there.
    const Theme theme = Theme::of(control);
    const QColor accent = dark ? theme.goldHi() : theme.goldDeep();
    int accentPixels = 0;
    for (int y = 0; y < ringed.height(); ++y) {
        for (int x = 0; x < ringed.width(); ++x) {
            const QColor c = ringed.pixelColor(x, y);
            // Counts pixels that changed, are fully opaque and lie close to the accent. Channel
            // differences of 8, 8 and 7 add up to 23 and pass; 8, 8 and 8 make 24 and do not.
            // Accent already present in the idle picture is left out because it did not change.
            if (ringed.pixel(x, y) != idle.pixel(x, y) && c.alpha() == 255 &&
                std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green()) +
                        std::abs(c.blue() - accent.blue()) <
                    24)
                ++accentPixels;
        }
    }
    // Two upright sides one pixel wide would give about this many: a control 30 high needs at
    // least 60.
    QVERIFY2(accentPixels >= 2 * control->height(), qPrintable(QString::number(accentPixels)));

    control->clearFocus();
    QVERIFY(!FocusRing::shown(control));
    QCOMPARE(ringSnapshot(*control), idle);
}

SORVANEL_TEST_MAIN(tst_FocusRing)
#include "tst_FocusRing.moc"
