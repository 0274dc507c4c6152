// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileName.h"
#include "Tidier.h"
#include "TidyResultJson.h"
#include "Utc.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>

#include <unistd.h>

using namespace Qt::StringLiterals;

// Checks the stored JSON form of a TidyResult and the rules that decide whether a stored record
// may be acted on. A fixed sample record is encoded, altered as JSON where a case needs it, and
// decoded again, so the tests compare either whole records or a plain refusal. The path rules are
// tested apart from the JSON, by building records directly and passing them to Tidier::isSound in
// both directions. The last tests cover names that are not UTF-8 and a record large enough to be
// written and read through a file descriptor. The metatype declaration lets a whole TidyResult be
// a column in a test table.
Q_DECLARE_METATYPE(TidyResult)

namespace {

QDateTime utc(int y, int m, int d, int h, int min, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), Utc::zone());
}

// Sets the root and gives both lists one entry, so a case can overwrite or remove a field that was
// really there. The date is a whole second, which keeps its stored number an integer.
TidyResult sample() {
    TidyResult r;
    r.date = utc(2026, 12, 3, 9, 30);
    r.folder = QStringLiteral("/home/u/Documents/Desktop/2026/202612-Dec/2026 December 03");
    r.root = QStringLiteral("/home/u/Documents/Desktop");
    r.moves = {{QStringLiteral("/home/u/Desktop/a.txt"), r.folder + QStringLiteral("/a.txt")}};
    r.failures = {QStringLiteral("locked.pdf")};
    return r;
}

// A stored text that is valid except for what `change` does to it.
QByteArray storedWith(const std::function<void(QJsonObject&)>& change) {
    // Starting from the encoder's own output means a rejected case fails for the one changed field
    // and not for some other slip in handwritten JSON. An insert under an existing key replaces
    // its value.
    QJsonObject object = QJsonDocument::fromJson(TidyResultJson::encode(sample())).object();
    change(object);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// QtTest runs the private slots as tests, pairing a slot with the one of the same name ending in
// _data, which fills its table. The class sits in a .cpp file, so its moc output has to be
// included at the end.
class TidyResultJsonTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data() {
        QTest::addColumn<TidyResult>("result");

        QTest::newRow("typical") << sample();

        // Empty lists still have to be written as empty arrays, because the decoder refuses a
        // record in which either key is missing.
        TidyResult empty = sample();
        empty.moves.clear();
        empty.failures.clear();
        QTest::newRow("no moves, no failures") << empty;

        TidyResult noRoot = sample();
        noRoot.root.reset();
        noRoot.automatic = true;
        QTest::newRow("root absent, automatic") << noRoot;

        // 817983012.345 has no exact double, so the decoder must land on the same millisecond
        // again; cutting the fraction off could lose one.
        TidyResult subSecond = sample();
        subSecond.date = utc(2026, 12, 3, 9, 30, 12, 345);
        QTest::newRow("sub-second date") << subSecond;

        // Dates before 2001 are stored as negative seconds, here -46310400.999, so rounding has to
        // work below zero as well.
        TidyResult before = sample();
        before.date = utc(1999, 7, 14, 23, 59, 59, 1);
        QTest::newRow("date before 2001") << before;

        // Quotes, backslashes and the tab need escapes in JSON, while the other characters check
        // that paths pass through unchanged.
        TidyResult odd = sample();
        odd.folder = QStringLiteral("/home/ü/Bureau/Ça va \"quoted\"\\back/2026");
        odd.moves = {
            {QStringLiteral("/home/ü/Bureau/日本 語.txt"), odd.folder + QStringLiteral("/日本 語.txt")},
            {QStringLiteral("/home/ü/Bureau/a/b"), odd.folder + QStringLiteral("/a/b 2")}};
        odd.failures = {QStringLiteral("naïve file.txt"), QStringLiteral("tab\there")};
        QTest::newRow("spaces, non-ASCII, slashes, quotes") << odd;
    }

    void roundTrip() {
        QFETCH(TidyResult, result);
        const QByteArray json = TidyResultJson::encode(result);
        QVERIFY2(!json.contains('\n') && !json.contains(": "), "written with insignificant white space");
        // An absent root is left out altogether, not written as null, so the key appears exactly
        // when the field holds a value.
        QCOMPARE(json.contains("\"root\""), result.root.has_value());
        const auto back = TidyResultJson::decode(json);
        QVERIFY2(back.has_value(), json.constData());
        // The date is compared on its own first, so a mismatch there prints both values; the
        // whole-record check after it can only show the JSON.
        QCOMPARE(back->date, result.date);
        QVERIFY2(*back == result, json.constData());
    }

    void dateIsSecondsSince2001() {
        TidyResult result = sample();
        const QJsonObject written = QJsonDocument::fromJson(TidyResultJson::encode(result)).object();
        // From 2001-01-01 to 2026-12-03 is 9467 days, or 817948800 seconds; 09:30 adds 34200,
        // which gives 817983000.
        QCOMPARE(written.value(QLatin1String("date")).toDouble(), 817983000.0);

        result.date = utc(2026, 12, 3, 9, 30, 0, 250);
        // A quarter second is exact in binary, so the text can be matched literally. It also shows
        // that large dates are not written with an exponent.
        QVERIFY(TidyResultJson::encode(result).contains("\"date\":817983000.25"));

        const auto read = TidyResultJson::decode(
            storedWith([](QJsonObject& o) { o.insert(QLatin1String("date"), 817983000); }));
        QVERIFY(read);
        QCOMPARE(read->date, utc(2026, 12, 3, 9, 30));
    }

    void readsEscapedAndPlainSlashes() {
        // Handwritten because the text mixes "\/" with plain "/", which JSON treats as the same
        // character. It also carries an unknown key, which the decoder must pass over, and date 0,
        // the very start of 2001.
        const QByteArray json =
            R"({"date":0,"folder":"\/a\/b","root":"/a","moves":[{"from":"\/d\/x","to":"/a/b/x"}],)"
            R"("failures":["f\/g"],"automatic":false,"unknown":{"nested":[1]}})";
        const auto result = TidyResultJson::decode(json);
        QVERIFY(result);
        QCOMPARE(result->date, utc(2001, 1, 1, 0, 0));
        QCOMPARE(result->folder, QStringLiteral("/a/b"));
        QCOMPARE(result->root, std::optional<QString>(QStringLiteral("/a")));
        QCOMPARE(result->moves, (QList<Move>{{QStringLiteral("/d/x"), QStringLiteral("/a/b/x")}}));
        QCOMPARE(result->failures, QStringList{QStringLiteral("f/g")});
    }

    void nullRootReadsAsAbsent() {
        // Null is accepted for the root alone; the date and the folder are refused when null, and
        // a root of another type is refused too.
        const auto result = TidyResultJson::decode(
            storedWith([](QJsonObject& o) { o.insert(QLatin1String("root"), QJsonValue::Null); }));
        QVERIFY(result);
        QVERIFY(!result->root);
    }

    void malformedIsRejectedWhole_data() {
        QTest::addColumn<QByteArray>("json");
        using O = QJsonObject;
        const auto without = [](const char* key) {
            return storedWith([key](O& o) { o.remove(QLatin1String(key)); });
        };
        const auto with = [](const char* key, const QJsonValue& value) {
            return storedWith([key, value](O& o) { o.insert(QLatin1String(key), value); });
        };

        // The root is missing from this list on purpose, since a record without one is valid.
        for (const char* key : {"date", "folder", "moves", "failures", "automatic"})
            QTest::addRow("missing %s", key) << without(key);

        // The digits are those of a valid date, so only the type is wrong: a string must not be
        // converted to a number.
        QTest::newRow("date as string") << with("date", QStringLiteral("817983000"));
        QTest::newRow("date as null") << with("date", QJsonValue::Null);
        QTest::newRow("folder as number") << with("folder", 3);
        QTest::newRow("folder as null") << with("folder", QJsonValue::Null);
        QTest::newRow("root as number") << with("root", 1);
        QTest::newRow("root as array") << with("root", QJsonArray{QStringLiteral("/a")});
        QTest::newRow("moves as object") << with("moves", O{});
        QTest::newRow("moves holding a string") << with("moves", QJsonArray{QStringLiteral("/a")});
        QTest::newRow("move without to")
            << with("moves", QJsonArray{O{{QLatin1String("from"), QStringLiteral("/a")}}});
        QTest::newRow("move without from")
            << with("moves", QJsonArray{O{{QLatin1String("to"), QStringLiteral("/a")}}});
        QTest::newRow("move with numeric to") << with(
            "moves", QJsonArray{O{{QLatin1String("from"), QStringLiteral("/a")}, {QLatin1String("to"), 2}}});
        QTest::newRow("failures as string") << with("failures", QStringLiteral("x"));
        // One bad element spoils the record. Dropping it and keeping the rest would lose an entry
        // without a trace.
        QTest::newRow("non-string failure") << with("failures", QJsonArray{QStringLiteral("a"), 1});
        QTest::newRow("automatic as number") << with("automatic", 1);
        QTest::newRow("automatic as string") << with("automatic", QStringLiteral("true"));

        // These are finite doubles and valid JSON, so the parser lets them through and the decoder
        // itself has to check the range before making a date.
        QTest::newRow("date beyond any calendar") << with("date", 1e300);
        QTest::newRow("date far before") << with("date", -1e300);
        // Typed out as text, because JSON has no form for infinity or NaN and a QJsonObject could
        // not write them. 1e999 is beyond the largest double, about 1.8e308.
        QTest::newRow("date overflowing to infinity")
            << QByteArray(R"({"date":1e999,"folder":"/f","moves":[],"failures":[],"automatic":false})");
        QTest::newRow("date NaN") << QByteArray(
            R"({"date":NaN,"folder":"/f","moves":[],"failures":[],"automatic":false})");
        QTest::newRow("date Infinity")
            << QByteArray(R"({"date":Infinity,"folder":"/f","moves":[],"failures":[],"automatic":false})");

        const QByteArray valid = storedWith([](O&) {});
        // Drops only the closing brace, so everything before the cut is still well formed.
        QTest::newRow("broken JSON") << valid.left(valid.size() - 1);
        QTest::newRow("trailing garbage") << valid + "x";
        QTest::newRow("top-level array") << "[" + valid + "]";
        QTest::newRow("top-level string") << QByteArray(R"("lastResult")");
        QTest::newRow("empty") << QByteArray();
        // The two bytes are joined on from an ordinary literal, since a raw string would keep the
        // escapes as plain characters.
        QTest::newRow("invalid UTF-8") << QByteArray(R"({"date":0,"folder":"/)") + "\xff\xfe" +
                                              QByteArray(R"(","moves":[],"failures":[],"automatic":false})");
    }

    void malformedIsRejectedWhole() {
        QFETCH(QByteArray, json);
        QVERIFY2(!TidyResultJson::decode(json), json.constData());
    }

    // A record is acted on only when it keeps to what a run writes; anything else, edited
    // or damaged, could make undo move or remove what no tidy ever touched.
    void soundRecords_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("root"); // empty: none, as in older records
        QTest::addColumn<bool>("sound");
        const QString desk = QStringLiteral("/home/u/Desktop");
        const QString root = QStringLiteral("/home/u/Documents/Desktop");
        const QString day = root + QStringLiteral("/2026/202612-Dec/2026 December 03");
        QTest::newRow("as a run writes it")
            << desk + u"/a.txt"_s << day + u"/Documents/a.txt"_s << day << root << true;
        QTest::newRow("without kind folders")
            << desk + u"/a.txt"_s << day + u"/a.txt"_s << day << root << true;
        QTest::newRow("an older record without a root")
            << desk + u"/a.txt"_s << day + u"/a.txt"_s << day << u""_s << true;
        QTest::newRow("to outside the folder")
            << desk + u"/k"_s << u"/home/u/.ssh/id_ed25519"_s << day << root << false;
        // Starts with the folder's own path, so a bare prefix test would accept it; the five steps
        // up lead to /home/u/.ssh/k.
        QTest::newRow("to climbing out")
            << desk + u"/k"_s << day + u"/../../../../../.ssh/k"_s << day << root << false;
        // At most one folder may stand between the day folder and the file, as in
        // "/Documents/a.txt" above.
        QTest::newRow("to two folders deep") << desk + u"/a"_s << day + u"/x/y/a"_s << day << root << false;
        QTest::newRow("to is the folder") << desk + u"/a"_s << day << day << root << false;
        // The target lies properly inside its folder, so only the check of the folder against the
        // root can refuse it.
        QTest::newRow("folder outside the root")
            << desk + u"/a"_s << u"/home/u/.ssh/a"_s << u"/home/u/.ssh"_s << root << false;
        QTest::newRow("folder is the root") << desk + u"/a"_s << root + u"/a"_s << root << root << false;
        QTest::newRow("from outside the desktop")
            << u"/home/u/.ssh/k"_s << day + u"/k"_s << day << root << false;
        QTest::newRow("from deeper in the desktop")
            << desk + u"/sub/k"_s << day + u"/k"_s << day << root << false;
        QTest::newRow("from is the desktop") << desk << day + u"/Desktop"_s << day << root << false;
        QTest::newRow("relative paths") << u"Desktop/a"_s << day + u"/a"_s << day << root << false;
        // The record agrees with itself here: target in folder, folder in root. It must still
        // fail, because a root named by the record counts only if it fits the archive given by the
        // caller.
        QTest::newRow("own root the home folder")
            << desk + u"/k"_s << u"/home/u/.ssh/k"_s << u"/home/u/.ssh"_s << u"/home/u"_s << false;
        QTest::newRow("own root /") << desk + u"/k"_s << u"/home/u/.ssh/k"_s << u"/home/u/.ssh"_s << u"/"_s
                                    << false;
        // With no root in the record, the folder is measured against the caller's archive instead.
        QTest::newRow("no root, folder outside the archive")
            << desk + u"/k"_s << u"/home/u/.ssh/k"_s << u"/home/u/.ssh"_s << u""_s << false;
        QTest::newRow("another archive's record") << desk + u"/a.txt"_s << u"/home/u/Old/2026/a.txt"_s
                                                  << u"/home/u/Old/2026"_s << u"/home/u/Old"_s << false;
    }
    void soundRecords() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, folder);
        QFETCH(QString, root);
        QFETCH(bool, sound);
        TidyResult result;
        result.folder = folder;
        if (!root.isEmpty())
            result.root = root;
        // A good move comes first, so a check that looked only at the first move would miss the
        // bad one.
        result.moves = {{QStringLiteral("/home/u/Desktop/b.txt"), folder + QStringLiteral("/b.txt")},
                        {from, to}};
        const QString archive = QStringLiteral("/home/u/Documents/Desktop");
        QCOMPARE(Tidier::isSound(result, QStringLiteral("/home/u/Desktop"), archive), sound);
        // The journal of an undo records the same moves the other way.
        MoveList back;
        for (const Move& move : result.moves)
            back.append({move.to, move.from});
        result.moves = back;
        // The desktop is passed with a trailing slash here, which must make no difference to the
        // verdict.
        QCOMPARE(
            Tidier::isSound(result, QStringLiteral("/home/u/Desktop/"), archive, Tidier::Direction::undo),
            sound);
        // Reversed moves must fail in the default direction even for sound rows, as their sources
        // now lie in the archive.
        QVERIFY(!Tidier::isSound(result, QStringLiteral("/home/u/Desktop"), archive));
    }

    // Names that are not UTF-8 are held as lone surrogates (one per byte), which the stored
    // form writes as escapes and reads back exactly.
    void rawNamesRoundTrip() {
        TidyResult result;
        result.date = QDateTime::fromMSecsSinceEpoch(1796000000000, Utc::zone());
        result.folder = QStringLiteral("/a/2026/202612-Dec");
        // \xe9 is a lead byte with nothing valid after it, and \xed\xa0\x80 would spell a
        // surrogate, which UTF-8 forbids. Each such byte becomes 0xDC00 plus its value, so \xe9 is
        // held as U+DCE9.
        result.moves = {{FileName::decode("/d/caf\xe9 \xed\xa0\x80.txt"),
                         FileName::decode("/a/2026/202612-Dec/caf\xe9 \xed\xa0\x80.txt")}};
        result.failures = {FileName::decode("\xff\xfe")};
        const QByteArray json = TidyResultJson::encode(result);
        QVERIFY2(json.contains("caf\\udce9 \\udced\\udca0\\udc80.txt"), json.constData());
        const std::optional<TidyResult> back = TidyResultJson::decode(json);
        QVERIFY(back);
        QCOMPARE(FileName::encode(back->moves.first().from), QByteArray("/d/caf\xe9 \xed\xa0\x80.txt"));
        QCOMPARE(FileName::encode(back->failures.first()), QByteArray("\xff\xfe"));
        QCOMPARE(*back, result);
        // For display each undecodable byte turns into one replacement character; that form can't
        // be turned back into the name.
        QCOMPARE(FileName::forDisplay(back->failures.first()), QStringLiteral("\ufffd\ufffd"));
    }

    // A large record goes to its file and comes back a piece at a time: names that need
    // escapes, surrogate pairs and raw bytes fall across the pieces' edges somewhere, and
    // the file reads back equal; a file beyond the cap is refused whole.
    void largeRecordStreamsThroughAFile() {
        TidyResult result = sample();
        const QStringList names{QStringLiteral("plain"), QStringLiteral("quote \" and \\ back"),
                                QStringLiteral("tab\tnew\nline"), QStringLiteral("caf\u00e9 \U0001F600"),
                                FileName::decode("raw \xff\xfe")};
        for (int i = 0; i < 30000; ++i) {
            // The number keeps names distinct, and its growing length, from one digit to five,
            // shifts where the escapes fall.
            const QString name = names.at(i % names.size()) + QString::number(i) + QStringLiteral(".txt");
            result.moves.append({QStringLiteral("/home/u/Desktop/") + name, result.folder + u'/' + name});
        }
        QTemporaryFile file;
        QVERIFY(file.open());
        // The calls work on the raw descriptor and share its offset, so the test rewinds it with
        // lseek before each read.
        QCOMPARE(TidyResultJson::write(file.handle(), result), 0);
        QVERIFY2(file.size() > 3 << 20, "the record fits one piece; the test shows nothing");
        ::lseek(file.handle(), 0, SEEK_SET);
        // Writing in pieces must give the same bytes as encoding in one go.
        QCOMPARE(file.readAll(), TidyResultJson::encode(result));

        ::lseek(file.handle(), 0, SEEK_SET);
        const std::optional<TidyResult> back = TidyResultJson::read(file.handle(), qint64(64) << 20);
        QVERIFY(back);
        QCOMPARE(*back, result);
        ::lseek(file.handle(), 0, SEEK_SET);
        // One byte under the file's size is the tightest cap that must refuse it; no shortened
        // record may come back.
        QVERIFY(!TidyResultJson::read(file.handle(), file.size() - 1));
    }
};

SORVANEL_TEST_GUILESS_MAIN(TidyResultJsonTest)
#include "tst_TidyResultJson.moc"
