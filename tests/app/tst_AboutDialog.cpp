// SPDX-License-Identifier: GPL-3.0-or-later
#include "AboutDialog.h"
#include "Contrast.h"
#include "SchemePalette.h"
#include "Theme.h"

#include <QImage>
#include <QLabel>
#include <QtTest>

#include <cmath>

class AboutDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void drawnInTheScheme_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void drawnInTheScheme() {
        QFETCH(bool, dark);
        AboutDialog dialog;
        dialog.setPalette(SchemePalette::make(dark));
        dialog.adjustSize();
        const AboutDialog::Colours colours = AboutDialog::colours(Theme::of(&dialog));
        QCOMPARE(Theme::of(&dialog).dark, dark);
        QVERIFY2(Contrast::ratio(colours.secondary, colours.surface) >= 4.5,
                 qPrintable(QStringLiteral("secondary text at %1:1")
                                .arg(Contrast::ratio(colours.secondary, colours.surface))));
        QVERIFY(Contrast::ratio(colours.text, colours.surface) >= 7);
        // A card of the scheme, lighter than its text in light and darker in dark.
        QCOMPARE(Contrast::luminance(colours.surface) > Contrast::luminance(colours.text), !dark);

        for (const char* name : {"credits", "version"}) {
            const auto* label = dialog.findChild<QLabel*>(QLatin1String(name));
            QVERIFY(label);
            QCOMPARE(label->palette().color(QPalette::WindowText), colours.secondary);
        }

        // The card everywhere but the eye and the text: in the corners, and in the corners of
        // the eye's square, where a tile behind the eye would show.
        QImage image(dialog.size(), QImage::Format_RGB32);
        dialog.render(&image);
        const auto* eye = dialog.findChild<QWidget*>(QStringLiteral("eye"));
        QVERIFY(eye);
        const QRect around = eye->geometry().adjusted(6, 6, -6, -6);
        for (const QPoint& at :
             {QPoint(2, 2), QPoint(image.width() - 3, image.height() - 3), around.topLeft(),
              around.topRight(), around.bottomLeft(), around.bottomRight()})
            QCOMPARE(QColor(image.pixel(at)).name(), colours.surface.name());
    }
};

SORVANEL_TEST_MAIN(AboutDialogTest)
#include "tst_AboutDialog.moc"
