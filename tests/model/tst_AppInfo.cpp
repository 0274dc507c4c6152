#include "AppActions.h"
#include "AppInfo.h"

#include <QObject>
#include <QPointer>
#include <QtTest>

class AppInfoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hooksDoNothingBeforeLaunch() {
        AppActions::openSettings();
        AppActions::showAbout();
        AppActions::closePanel();
        QVERIFY(!AppActions::previewExpandKeep);
    }

    void installedHooksDoNothingOnceTheShellIsGone() {
        int opened = 0;
        auto* shell = new QObject;
        QPointer<QObject> weak(shell);
        AppActions::openSettings = [weak, &opened] {
            if (weak)
                ++opened;
        };
        AppActions::openSettings();
        delete shell;
        AppActions::openSettings();
        QCOMPARE(opened, 1);
    }

    void versionIsTheBuildsOrDev() {
        const QString version = AppInfo::version();
        QVERIFY(!version.isEmpty());
        QVERIFY(version == QLatin1String("dev") || version.front().isDigit());
    }
};

QTEST_GUILESS_MAIN(AppInfoTest)
#include "tst_AppInfo.moc"
