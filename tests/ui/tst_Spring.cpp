// SPDX-License-Identifier: GPL-3.0-or-later
// The one spring easing, in its three regimes: under-damped (overshoots and settles),
// critically damped and over-damped (creep up on 1 without passing it).

#include "Spring.h"

#include <QtTest>

#include <cmath>

class SpringTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void regimes_data() {
        QTest::addColumn<double>("damping");
        QTest::addColumn<bool>("overshoots");
        QTest::newRow("under-damped") << 0.5 << true;
        QTest::newRow("the panel's spring") << 0.825 << true;
        QTest::newRow("critically damped") << 1.0 << false;
        QTest::newRow("over-damped") << 2.0 << false;
    }
    void regimes() {
        QFETCH(double, damping);
        QFETCH(bool, overshoots);
        const Spring spring{0.4, damping};
        QCOMPARE(spring.value(0), 0.0);
        QCOMPARE(spring.value(-1), 0.0);
        // It starts at rest: after a thousandth of its response it has barely moved.
        QVERIFY2(spring.value(0.0004) < 1e-3, qPrintable(QString::number(spring.value(0.0004))));
        double highest = 0;
        double previous = 0;
        bool monotonic = true;
        for (double t = 0.001; t < 3; t += 0.001) {
            const double v = spring.value(t);
            QVERIFY2(std::isfinite(v), qPrintable(QStringLiteral("t = %1").arg(t)));
            highest = std::max(highest, v);
            monotonic = monotonic && v >= previous - 1e-12;
            previous = v;
        }
        QCOMPARE(highest > 1 + 1e-6, overshoots);
        QCOMPARE(monotonic, !overshoots);
        // Settled where it says it is, and not long before.
        const double settled = spring.settlingTime(0.001);
        for (double t = settled; t < settled + 2; t += 0.01)
            QVERIFY2(std::abs(1 - spring.value(t)) <= 0.001 + 1e-9, qPrintable(QStringLiteral("t = %1").arg(t)));
        double laterError = 0;
        for (double t = settled * 0.5; t < settled * 0.75; t += 0.001)
            laterError = std::max(laterError, std::abs(1 - spring.value(t)));
        QVERIFY2(laterError > 0.001, "the settling time is far too late");
    }

    // The three formulas meet: a hair either side of critical damping moves the same way.
    void regimesMeetAtCriticalDamping() {
        const Spring below{0.4, 1 - 1e-6};
        const Spring at{0.4, 1.0};
        const Spring above{0.4, 1 + 1e-6};
        for (double t = 0.01; t < 1; t += 0.01) {
            QVERIFY2(std::abs(below.value(t) - at.value(t)) < 1e-4, qPrintable(QStringLiteral("t = %1").arg(t)));
            QVERIFY2(std::abs(above.value(t) - at.value(t)) < 1e-4, qPrintable(QStringLiteral("t = %1").arg(t)));
        }
    }
};

SORVANEL_TEST_GUILESS_MAIN(SpringTest)
#include "tst_Spring.moc"
