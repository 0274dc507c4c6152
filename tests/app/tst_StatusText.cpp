#include "StatusText.h"

#include <QtTest>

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
        const std::optional<QString> left = remaining.isEmpty() ? std::nullopt : std::optional(remaining);
        QCOMPARE(StatusText::tooltip(awake, left), tooltip);
        QCOMPARE(StatusText::menuHeader(awake, left), header);
    }

    void durationTitle_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("title");
        QTest::newRow("0") << 0 << QStringLiteral("Until turned off");
        QTest::newRow("1") << 1 << QStringLiteral("1 minutes");
        QTest::newRow("5") << 5 << QStringLiteral("5 minutes");
        QTest::newRow("59") << 59 << QStringLiteral("59 minutes");
        QTest::newRow("60") << 60 << QStringLiteral("1 hour");
        QTest::newRow("119") << 119 << QStringLiteral("1 hour");
        QTest::newRow("120") << 120 << QStringLiteral("2 hours");
        QTest::newRow("179 rounds down") << 179 << QStringLiteral("2 hours");
        QTest::newRow("300") << 300 << QStringLiteral("5 hours");
    }
    void durationTitle() {
        QFETCH(int, minutes);
        QFETCH(QString, title);
        QCOMPARE(StatusText::durationTitle(minutes), title);
    }
};

QTEST_APPLESS_MAIN(StatusTextTest)
#include "tst_StatusText.moc"
