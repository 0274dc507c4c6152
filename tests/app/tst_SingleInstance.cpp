#include "SingleInstance.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <future>
#include <memory>

class SingleInstanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneCopyHoldsTheLock() {
        QTemporaryDir runtime;
        auto running = std::make_unique<SingleInstance>(runtime.path());
        QVERIFY(running->acquire());
        SingleInstance later(runtime.path());
        QVERIFY2(!later.acquire(), "a second copy got the lock while the first holds it");
        // The running copy ends (however it ends, the kernel drops its lock).
        running.reset();
        QVERIFY2(later.acquire(), "the lock outlived the copy that held it");
    }

    void aLaterLaunchAsksTheRunningCopyToShowItsPanel() {
        QTemporaryDir runtime;
        SingleInstance running(runtime.path());
        QVERIFY(running.acquire());
        // A socket file left by a copy that was killed must not stop the next from listening.
        QFile stale(running.socketPath());
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        QVERIFY(running.listen());
        QSignalSpy shown(&running, &SingleInstance::showRequested);

        const SingleInstance later(runtime.path());
        // The request blocks until answered, and the answer needs this thread's event loop.
        std::future<bool> answered =
            std::async(std::launch::async, [&later] { return later.requestShow(5000); });
        QTRY_COMPARE(shown.count(), 1);
        QVERIFY(answered.get());
    }

    void nobodyAnswers() {
        QTemporaryDir runtime;
        const SingleInstance later(runtime.path());
        QVERIFY(!later.requestShow(300));
    }
};

SORVANEL_TEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_SingleInstance.moc"
