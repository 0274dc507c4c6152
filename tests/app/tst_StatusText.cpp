// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusText.h"

#include <QtTest>

// Checks the two wordings of the keep-awake state, the tooltip and the menu header, against one
// table. Each row of texts_data() is run through texts(), which hands the same flag and remaining
// time to both functions, so the two texts are pinned together. A remaining time is expected in
// parentheses in the tooltip and after a middle dot in the header.
class StatusTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void texts_data() {
        QTest::addColumn<bool>("awake");
        QTest::addColumn<QString>("remaining"); // empty: none
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("header");
        QTest::newRow("off") << false << QString() << QStringLiteral("Sorvanel")
                             << QStringLiteral("Keep Awake is off");
        QTest::newRow("awake without an end")
            << true << QString() << QStringLiteral("Sorvanel: keeping your Mac awake")
            << QStringLiteral("Keeping awake");
        QTest::newRow("awake for a while") << true << QStringLiteral("12 min left")
                                           << QStringLiteral("Sorvanel: keeping your Mac awake (12 min left)")
                                           << QStringLiteral("Keeping awake \u00B7 12 min left");
        QTest::newRow("awake, last seconds")
            << true << QStringLiteral("9 sec left")
            << QStringLiteral("Sorvanel: keeping your Mac awake (9 sec left)")
            << QStringLiteral("Keeping awake \u00B7 9 sec left");
    }
    void texts() {
        QFETCH(bool, awake);
        QFETCH(QString, remaining);
        QFETCH(QString, tooltip);
        QFETCH(QString, header);
        // The functions take an optional, so the table's empty string becomes nullopt and not a
        // present but blank time.
        const std::optional<QString> left = remaining.isEmpty() ? std::nullopt : std::optional(remaining);
        QCOMPARE(StatusText::tooltip(awake, left), tooltip);
        QCOMPARE(StatusText::menuHeader(awake, left), header);
    }
};

SORVANEL_TEST_APPLESS_MAIN(StatusTextTest)
#include "tst_StatusText.moc"
