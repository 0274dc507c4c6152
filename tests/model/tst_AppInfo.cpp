// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppInfo.h"

#include <QObject>
#include <QtTest>

class AppInfoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The version shown is the one the build was configured with (ctest passes it on).
    void versionIsTheBuilds() {
        const QString expected = qEnvironmentVariable("SORVANEL_EXPECTED_VERSION");
        if (expected.isEmpty())
            QSKIP("run by ctest, which says which version the build was configured with");
        QCOMPARE(AppInfo::version(), expected);
    }
};

SORVANEL_TEST_GUILESS_MAIN(AppInfoTest)
#include "tst_AppInfo.moc"
