// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileManager.h"
#include "MockService.h"

#include <QtTest>

#include <memory>
#include <optional>

namespace {

// Stands in for the desktop's URL handler: records what it was asked to open.
struct Opener {
    // Shared, since FileManager works with a copy of the function: what the copy appends is seen
    // here through the same list.
    std::shared_ptr<QList<QUrl>> opened = std::make_shared<QList<QUrl>>();
    bool answer = true;

    // Captures by value, so the function can outlive this object. The answer is fixed at the time
    // of the call and has to be set beforehand.
    FileManager::Opener function() const {
        return [opened = opened, answer = answer](const QUrl& url) {
            opened->append(url);
            return answer;
        };
    }
};

} // namespace

// revealItem() is tried against a file manager that answers and, for the fallback, against one
// that is absent, refuses or stays silent. openFolder() needs only the opener.
class FileManagerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showItemsCarriesTheUri_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("uri");
        // UTF-16 literals carry the non-ASCII names; the expected URIs are percent-encoded and so
        // plain ASCII.
        const auto row = [](const char* name, const char16_t* path, const char* uri) {
            QTest::newRow(name) << QString::fromUtf16(path) << QString::fromLatin1(uri);
        };
        row("plain", u"/home/u/Desktop/notes.txt", "file:///home/u/Desktop/notes.txt");
        row("spaces", u"/home/u/My Desktop/a b.txt", "file:///home/u/My%20Desktop/a%20b.txt");
        row("non-ASCII", u"/home/u/Bureau/\u00e9t\u00e9 \u6f22.pdf",
            "file:///home/u/Bureau/%C3%A9t%C3%A9%20%E6%BC%A2.pdf");
        // Left as they are, "%", "#" and "?" would start an escape, a fragment and a query, so the
        // URI would name another file.
        row("URL syntax in the name", u"/home/u/Desktop/100% #1?.txt",
            "file:///home/u/Desktop/100%25%20%231%3F.txt");
        row("folder with a trailing slash", u"/home/u/Desktop/Folder/", "file:///home/u/Desktop/Folder");
    }

    void showItemsCarriesTheUri() {
        QFETCH(QString, path);
        QFETCH(QString, uri);
        MockService fileManager(QStringLiteral("file_manager"));
        QVERIFY(fileManager.isReady());
        Opener opener;
        std::optional<bool> shown;
        // The FileManager is a temporary, gone at the end of this statement, so the callback has
        // to arrive without it. The optional tells "not called yet" from a false answer.
        FileManager(opener.function()).revealItem(path, [&](bool s) { shown = s; });
        QTRY_VERIFY(shown.has_value());
        QVERIFY2(*shown, "the file manager's answer was not taken");
        QVERIFY2(opener.opened->isEmpty(), "a folder was opened as well");

        const QList<MockService::Call> calls = fileManager.calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].method, QStringLiteral("ShowItems"));
        QCOMPARE(calls[0].args.value(0).toStringList(), QStringList{uri});
        // ShowItems takes a startup id as its second argument; it is sent empty.
        QCOMPARE(calls[0].args.value(1).toString(), QString());
    }

    void fallsBackToTheParentFolder_data() {
        QTest::addColumn<QString>("service");
        QTest::newRow("no file manager") << QString();
        QTest::newRow("file manager refuses") << QStringLiteral("refuses");
        QTest::newRow("file manager never answers") << QStringLiteral("silent");
    }

    void fallsBackToTheParentFolder() {
        QFETCH(QString, service);
        std::unique_ptr<MockService> fileManager;
        if (service == QLatin1String("refuses"))
            fileManager = std::make_unique<MockService>(
                QStringLiteral("file_manager"),
                QVariantMap{{QStringLiteral("refuse"), QStringLiteral("org.freedesktop.DBus.Error.Failed")}});
        else if (service == QLatin1String("silent"))
            fileManager = MockService::silent(QStringLiteral("org.freedesktop.FileManager1"));
        // The pointer stays null in the "no file manager" row, where no mock is started.
        QVERIFY(!fileManager || fileManager->isReady());

        Opener opener;
        std::optional<bool> shown;
        const QString item = QStringLiteral("/home/u/My Desktop/a b.txt");
        FileManager(opener.function()).revealItem(item, [&](bool s) { shown = s; });
        // The silent row ends only once the wait for an answer is given up, so it gets more than
        // the default five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(shown.has_value(), 10000);
        // False although the opener answered true: the result tells whether the item was shown,
        // not whether its folder opened.
        QVERIFY(!*shown);
        QCOMPARE(*opener.opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/home/u/My Desktop"))});
    }

    void openFolder_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("opened") << true;
        QTest::newRow("nothing took it") << false;
    }

    void openFolder() {
        QFETCH(bool, answer);
        Opener opener;
        opener.answer = answer;
        // Returns the opener's answer directly, with no callback and no mock. The trailing slash
        // is dropped before the URL is made.
        QCOMPARE(FileManager(opener.function()).openFolder(QStringLiteral("/home/u/Desktop/")), answer);
        QCOMPARE(*opener.opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/home/u/Desktop"))});
    }
};

SORVANEL_TEST_GUILESS_MAIN(FileManagerTest)
#include "tst_FileManager.moc"
