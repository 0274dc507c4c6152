// SPDX-License-Identifier: GPL-3.0-or-later
#include "PreferencesStore.h"
#include "TestSupport.h"
#include "Utc.h"

#include <QTimeZone>
#include <QtTest>

#include <limits>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tests PreferencesStore by writing values through its typed setters and reading them back twice,
// once from the live store and once from a fresh store opened on a copy of its file. setAs() and
// readAs() choose the typed call from a QVariant's type, so that one data table can cover many
// types; "nothing read" becomes an invalid QVariant there. Other tests put hand-made or unusual
// files in place first and then open a store on them, or make a write fail. A fresh path for each
// store matters because QSettings shares its cache by path within the process.
QDateTime utcMs(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Utc::zone());
}

// A date at a fixed offset from UTC, in the form Qt::OffsetFromUTC gave before Qt 6.5.
QDateTime atOffset(QDate date, QTime time, int seconds) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QDateTime(date, time, QTimeZone::fromSecondsAheadOfUtc(seconds));
#else
    return QDateTime(date, time, Qt::OffsetFromUTC, seconds);
#endif
}

// Gives the 256 byte values 0 to 255 in order, so that NUL, line breaks, quotes, backslashes and
// bytes that are not valid UTF-8 are all in one value.
QByteArray everyByte() {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

// Writes `value` by its own type.
bool setAs(PreferencesStore& store, const QString& key, const QVariant& value) {
    // The variant's own type picks the overload of set(). A type with no case ends the run in
    // qFatal(), so a new kind of value in a data table needs a case here and in readAs().
    switch (value.typeId()) {
    case QMetaType::Int:
        return store.set(key, value.toInt());
    case QMetaType::Bool:
        return store.set(key, value.toBool());
    case QMetaType::QString:
        return store.set(key, value.toString());
    case QMetaType::QStringList:
        return store.set(key, value.toStringList());
    case QMetaType::QByteArray:
        return store.set(key, value.toByteArray());
    case QMetaType::QDateTime:
        return store.set(key, value.toDateTime());
    }
    qFatal("no typed write for %s", value.metaType().name());
}

// Turns an empty optional into an invalid QVariant. A stored empty string or list is still a valid
// QVariant, so the tests can tell "empty" from "absent".
template<class T>
QVariant present(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

// Reads `key` by the type `type`; nothing read is an invalid QVariant.
QVariant readAs(const PreferencesStore& store, const QString& key, int type) {
    switch (type) {
    // Integers and booleans come back as plain values, so a missing or unfit one reads as a valid
    // 0 or false and not as an invalid QVariant. The expected columns of the tables follow this
    // difference.
    case QMetaType::Int:
        return store.integer(key);
    case QMetaType::Bool:
        return store.boolean(key);
    case QMetaType::QString:
        return present(store.string(key));
    case QMetaType::QStringList:
        return present(store.stringList(key));
    case QMetaType::QByteArray:
        return present(store.data(key));
    case QMetaType::QDateTime:
        return present(store.date(key));
    }
    qFatal("no typed read for type %d", type);
}

// Qt keeps one cache per settings file for the whole process, holding values as they were
// written, so a second store on the same path would not read the file at all. A copy at a
// new path is read from disk.
std::unique_ptr<PreferencesStore> reopened(const PreferencesStore& store) {
    // The counter lasts for the whole process, so no two copies made here share a name. A repeated
    // name would make QFile::copy() fail, since it does not overwrite, and could meet the cache
    // again.
    static int copies = 0;
    const QString copy = store.path() + QStringLiteral(".copy%1").arg(++copies);
    // Fails when the store has no file yet or it cannot be read; the caller then gets a null
    // pointer.
    if (!QFile::copy(store.path(), copy))
        return nullptr;
    return std::make_unique<PreferencesStore>(copy);
}

// The tests share this key. defaults() also searches the raw file for the text "key", so other
// keys written in that test must not contain it.
const QString key = QStringLiteral("key");

} // namespace

// Lets a QMetaType::Type travel through the test tables as a column and be fetched again with
// QFETCH.
Q_DECLARE_METATYPE(QMetaType::Type)

class PreferencesStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_files = 0;

    // Each call names a file in a folder of its own, store1/Sorvanel.conf and then
    // store2/Sorvanel.conf. The folder is not made here, so a store opened on the path has to
    // create it when it first writes.
    QString newPath() { return m_dir.filePath(QStringLiteral("store%1/Sorvanel.conf").arg(++m_files)); }

private Q_SLOTS:
    void roundTrip_data() {
        // The column holds a QVariant, so each row carries its type along with its value, and
        // roundTrip() needs no type column.
        QTest::addColumn<QVariant>("value");
        QTest::newRow("integer") << QVariant(42);
        QTest::newRow("negative integer") << QVariant(-7);
        QTest::newRow("zero") << QVariant(0);
        // The two ends of the int range, 2147483647 and -2147483648, catch a parse that overflows
        // or drops the sign.
        QTest::newRow("largest integer") << QVariant(std::numeric_limits<int>::max());
        QTest::newRow("smallest integer") << QVariant(std::numeric_limits<int>::min());
        QTest::newRow("true") << QVariant(true);
        QTest::newRow("false") << QVariant(false);
        QTest::newRow("empty string") << QVariant(QString());
        QTest::newRow("path") << QVariant(QStringLiteral("/home/a b/Documents/Desktop"));
        QTest::newRow("string with commas") << QVariant(QStringLiteral("a, b,c"));
        // QSettings gives a leading @ a meaning of its own in the file, and @Invalid() stands for
        // an invalid value. A user's string with this text has to be escaped to come back as a
        // string.
        QTest::newRow("string like a QSettings marker") << QVariant(QStringLiteral("@Invalid()"));
        QTest::newRow("string like a boolean") << QVariant(QStringLiteral("true"));
        QTest::newRow("non-ASCII, quotes, line break")
            << QVariant(QStringLiteral("Bj\u00f6rk \"\u6f22\" \\ ;#\nnext"));
        // An empty list, a list of one element and a list of one empty string are easily confused
        // in an INI file, where a single element looks like a plain string. Each must come back
        // with its own length: 0, 1 and 1.
        QTest::newRow("empty list") << QVariant(QStringList());
        QTest::newRow("one-element list") << QVariant(QStringList{QStringLiteral("notes.txt")});
        QTest::newRow("list of one empty string") << QVariant(QStringList{QString()});
        QTest::newRow("list with commas and markers") << QVariant(QStringList{
            QStringLiteral("a, b"), QStringLiteral("@c"), QString(), QStringLiteral("\u00e9t\u00e9.pdf")});
        QTest::newRow("empty data") << QVariant(QByteArray(""));
        QTest::newRow("every byte") << QVariant(everyByte());
        // The length 6 is given because the literal has a NUL as its third byte; without it the
        // array would end after two bytes.
        QTest::newRow("invalid UTF-8 and NUL") << QVariant(QByteArray("\xff\xfe\0\xc3(\x80", 6));
        QTest::newRow("JSON") << QVariant(
            QByteArrayLiteral(R"({"moves":[{"from":"/a b"}],"automatic":true})"));
        QTest::newRow("date with milliseconds") << QVariant(utcMs(1796000000123));
        // In zones on Central European time the clocks go from 02:00 to 03:00 on this day, so
        // 02:30 does not exist there. What the row exercises thus depends on the zone of the
        // machine.
        QTest::newRow("local date") << QVariant(QDateTime(QDate(2026, 3, 29), QTime(2, 30, 0, 999)));
        // 19800 seconds are 5 hours 30 minutes, so 09:00:00.001 here is 03:30:00.001 UTC. An
        // offset of whole hours would not show a lost half hour.
        QTest::newRow("date at an offset") << QVariant(atOffset(QDate(2026, 7, 1), QTime(9, 0, 0, 1), 19800));
        // One day and one millisecond before the epoch, 1969-12-30 23:59:59.999 UTC. A negative
        // count with a fraction shows up rounding in the wrong direction.
        QTest::newRow("before 1970") << QVariant(utcMs(-86400001));
    }

    void roundTrip() {
        QFETCH(QVariant, value);
        PreferencesStore store(newPath());
        QVERIFY2(setAs(store, key, value), "the write failed");
        const auto fromDisk = reopened(store);
        QVERIFY(fromDisk);
        // The first pass reads the store that made the write, the second the copy from disk. A
        // value that is right in memory but badly written fails only in the second.
        for (const PreferencesStore* s : {&store, fromDisk.get()}) {
            const bool disk = s == fromDisk.get();
            const QVariant read = readAs(*s, key, value.typeId());
            QVERIFY2(read.isValid(), disk ? "nothing read from disk" : "nothing read back");
            // The type is compared separately because QVariant can call values of different
            // numeric types equal, such as 1 and true.
            QCOMPARE(read.typeId(), value.typeId());
            QCOMPARE(read, value);
            if (value.typeId() == QMetaType::QDateTime)
                QCOMPARE(read.toDateTime().toMSecsSinceEpoch(), value.toDateTime().toMSecsSinceEpoch());
            QVERIFY(s->contains(key));
        }
    }

    void defaults_data() {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("integer") << QVariant(4);
        QTest::newRow("boolean") << QVariant(true);
        QTest::newRow("string") << QVariant(QStringLiteral("/home/u/Documents/Desktop"));
        QTest::newRow("empty list") << QVariant(QStringList());
        QTest::newRow("list") << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")});
        QTest::newRow("data") << QVariant(QByteArrayLiteral("\x01\x02"));
        QTest::newRow("date") << QVariant(utcMs(1796000000123));
    }

    void defaults() {
        QFETCH(QVariant, value);
        PreferencesStore store(newPath());
        // Defaults are given to this one store object. The stores that reopened() makes have none
        // registered, so whatever they find must have come from the file.
        store.registerDefaults({{key, value}});
        QCOMPARE(readAs(store, key, value.typeId()), value);
        QVERIFY(store.contains(key));

        // A write of another key flushes the file; the default must not be in it.
        QVERIFY(store.set(QStringLiteral("other"), 1));
        // The raw text is searched, not a parsed value, so the default would be noticed in
        // whatever form it was written. The file's content is the message on failure.
        QVERIFY2(!TestSupport::readFile(store.path()).contains("key"), TestSupport::readFile(store.path()));
        const auto fromDisk = reopened(store);
        QVERIFY(!fromDisk->contains(key));
        QVERIFY(!fromDisk->object(key).isValid());

        // A stored value wins; removing it lets the default show through again.
        QVERIFY(store.set(key, 99));
        // object() shows the stored form: the integer 99 is kept as the text "99". The typed
        // getters do the parsing, which is why a number typed by hand reads the same way.
        QCOMPARE(store.object(key), QVariant(QStringLiteral("99")));
        QVERIFY(store.remove(key));
        // After remove() the value must equal the registered default again, and not the neutral
        // value of a missing key.
        QCOMPARE(readAs(store, key, value.typeId()), value);
        QVERIFY(!reopened(store)->contains(key));
    }

    void missingKeysReadNeutral() {
        PreferencesStore store(newPath());
        // The getters without an optional cannot report absence, so a caller that must tell a
        // missing key from a stored 0 or false has to ask contains().
        QCOMPARE(store.integer(key), 0);
        QCOMPARE(store.boolean(key), false);
        QVERIFY(!store.string(key));
        QVERIFY(!store.stringList(key));
        QVERIFY(!store.data(key));
        QVERIFY(!store.date(key));
        QVERIFY(!store.contains(key));
        QVERIFY(!store.object(key).isValid());
    }

    void wrongTypeReadsNeutral_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QMetaType::Type>("readAs");
        QTest::addColumn<QVariant>("expected");
        const QVariant none;
        const QVariant date = utcMs(1796000000123);
        // The bytes spell a number on purpose: if data were treated as text, reading it as an
        // integer would give 12 and not 0.
        const QVariant bytes = QByteArrayLiteral("12");
        const QVariant pair = QStringList{QStringLiteral("1"), QStringLiteral("2")};
        QTest::newRow("date as integer") << date << QMetaType::Int << QVariant(0);
        QTest::newRow("date as string") << date << QMetaType::QString << none;
        QTest::newRow("date as list") << date << QMetaType::QStringList << none;
        QTest::newRow("date as data") << date << QMetaType::QByteArray << none;
        QTest::newRow("data as integer") << bytes << QMetaType::Int << QVariant(0);
        QTest::newRow("data as string") << bytes << QMetaType::QString << none;
        QTest::newRow("data as date") << bytes << QMetaType::QDateTime << none;
        // Only a value stored as a date reads as a date. Text is refused even when it is a
        // complete ISO date and time, as in the next row.
        QTest::newRow("date-like string as date")
            << QVariant(QStringLiteral("2026-01-01")) << QMetaType::QDateTime << none;
        QTest::newRow("ISO string as date")
            << QVariant(QStringLiteral("2026-01-01T10:00:00.000Z")) << QMetaType::QDateTime << none;
        // 1767225600 is 2026-01-01 00:00:00 UTC in seconds since 1970, so a getter that converted
        // numbers would return a believable date.
        QTest::newRow("integer as date") << QVariant(1767225600) << QMetaType::QDateTime << none;
        // Booleans and integers do not stand in for each other: a stored 1 is not true, and a
        // stored true is not 1.
        QTest::newRow("integer as boolean") << QVariant(1) << QMetaType::Bool << QVariant(false);
        QTest::newRow("boolean as integer") << QVariant(true) << QMetaType::Int << QVariant(0);
        QTest::newRow("string as integer")
            << QVariant(QStringLiteral("abc")) << QMetaType::Int << QVariant(0);
        QTest::newRow("decimal string as integer")
            << QVariant(QStringLiteral("1.5")) << QMetaType::Int << QVariant(0);
        QTest::newRow("string as data") << QVariant(QStringLiteral("abc")) << QMetaType::QByteArray << none;
        QTest::newRow("list as string") << pair << QMetaType::QString << none;
        QTest::newRow("list as integer") << pair << QMetaType::Int << QVariant(0);
        QTest::newRow("list as data") << pair << QMetaType::QByteArray << none;
        // The result is nothing at all, not an empty string, so an emptied list cannot pass for a
        // string that was set.
        QTest::newRow("empty list as string") << QVariant(QStringList()) << QMetaType::QString << none;
    }

    void wrongTypeReadsNeutral() {
        QFETCH(QVariant, stored);
        QFETCH(QMetaType::Type, readAs);
        QFETCH(QVariant, expected);
        PreferencesStore store(newPath());
        QVERIFY(setAs(store, key, stored));
        // The leading :: is needed because the fetched variable readAs hides the function of the
        // same name.
        QCOMPARE(::readAs(store, key, readAs), expected);
        QCOMPARE(::readAs(*reopened(store), key, readAs), expected);
    }

    void handEditedFile_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QMetaType::Type>("readAs");
        QTest::addColumn<QVariant>("expected");
        const QVariant none;
        // Keys without a group are kept by QSettings under [General], so the text after "key=" is
        // what the store finds for the plain name "key".
        const auto integer = [](const char* name, const char* text, int expected) {
            QTest::newRow(name) << QByteArray("[General]\nkey=") + text + "\n"
                                << QMetaType::Int << QVariant(expected);
        };
        integer("integer", "42", 42);
        integer("negative integer", "-3", -3);
        integer("signed integer", "+3", 3);
        integer("spaces around", "  17  ", 17);
        integer("decimal", "1.5", 0);
        integer("word", "abc", 0);
        integer("hexadecimal", "0x10", 0);
        integer("exponent", "1e3", 0);
        // 99999999999 is above the int limit of 2147483647. It reads as 0 and is neither cut down
        // to the limit nor wrapped round.
        integer("too large", "99999999999", 0);
        integer("empty", "", 0);
        integer("quoted number", "\"8\"", 8);
        // An unquoted comma makes QSettings return a list, and a list is not an integer, even
        // though its first part would parse.
        integer("two numbers", "1, 2", 0);
        const auto boolean = [](const char* name, const char* text, bool expected) {
            QTest::newRow(name) << QByteArray("[General]\nkey=") + text + "\n"
                                << QMetaType::Bool << QVariant(expected);
        };
        boolean("true", "true", true);
        boolean("false", "false", false);
        // Only the exact lower-case word counts as true; other spellings read as false.
        boolean("capitalised", "True", false);
        boolean("one", "1", false);
        boolean("yes", "yes", false);
        const auto row = [](const char* name, const char* text, QMetaType::Type type,
                            const QVariant& expected) {
            QTest::newRow(name) << QByteArray("[General]\nkey=") + text + "\n" << type << expected;
        };
        // The file cannot show whether a lone value was meant as a list, so a plain string is
        // accepted as a list of one.
        row("lone string as list", "notes.txt", QMetaType::QStringList,
            QStringList{QStringLiteral("notes.txt")});
        row("comma list", "a, b", QMetaType::QStringList,
            QStringList{QStringLiteral("a"), QStringLiteral("b")});
        row("quoted commas as list", "\"a, b\"", QMetaType::QStringList, QStringList{QStringLiteral("a, b")});
        // This is the text QSettings writes for an empty list, so reading it must give a list of
        // length 0 and not an absent value.
        row("empty list", "@Invalid()", QMetaType::QStringList, QStringList());
        row("quoted commas as string", "\"a, b\"", QMetaType::QString, QStringLiteral("a, b"));
        row("number as string", "42", QMetaType::QString, QStringLiteral("42"));
        row("date text", "2026-01-01", QMetaType::QDateTime, none);
        row("ISO date text", "2026-01-01T10:00:00Z", QMetaType::QDateTime, none);
        row("seconds since 1970", "1767225600", QMetaType::QDateTime, none);
        row("broken date marker", "@DateTime(nonsense)", QMetaType::QDateTime, none);
        row("data marker", "@ByteArray(abc)", QMetaType::QByteArray, QByteArrayLiteral("abc"));
        row("text as data", "abc", QMetaType::QByteArray, none);
        // This entry's full name is Other/key, so a lookup of "key" finds nothing and gives 0.
        QTest::newRow("key in another section")
            << QByteArray("[Other]\nkey=5\n") << QMetaType::Int << QVariant(0);
    }

    void handEditedFile() {
        QFETCH(QByteArray, ini);
        QFETCH(QMetaType::Type, readAs);
        QFETCH(QVariant, expected);
        const QString path = newPath();
        QVERIFY(TestSupport::writeFile(path, ini));
        // The file has to be written before the store is made, so that the store's first read
        // already sees it.
        PreferencesStore store(path);
        QCOMPARE(::readAs(store, key, readAs), expected);
    }

    // What is at the file's name decides how the settings start: a link to a file is
    // read and written through (dotfile managers keep the file elsewhere); anything that
    // cannot be read without waiting or without bounds is set aside, and the settings
    // start afresh and are written to a new file.
    void oddSettingsFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("setAside");
        QTest::newRow("a link to a file") << "link" << false;
        QTest::newRow("a pipe") << "fifo" << true;
        QTest::newRow("a link to /dev/zero") << "zero" << true;
        QTest::newRow("a folder") << "folder" << true;
        QTest::newRow("huge") << "huge" << true;
        // Root can read a file whatever its mode, so under uid 0 the file is not set aside and its
        // kept=7 is expected to be read.
        QTest::newRow("unreadable") << "unreadable" << (::getuid() != 0);
    }
    void oddSettingsFiles() {
        QFETCH(QString, kind);
        QFETCH(bool, setAside);
        const QString path = newPath();
        const QByteArray where = QFile::encodeName(path);
        // m_files was raised by newPath() just above, so the target's name is new for each row
        // too.
        const QString target = m_dir.filePath(QStringLiteral("dotfiles-%1.conf").arg(m_files));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        if (kind == QLatin1String("link")) {
            QVERIFY(TestSupport::writeFile(target, "[General]\nkept=7\n"));
            QVERIFY(QFile::link(target, path));
        } else if (kind == QLatin1String("fifo")) {
            // Opening a pipe for reading blocks until somebody opens it for writing, and nobody
            // does here; a store that simply opened it would hang the test.
            QCOMPARE(::mkfifo(where.constData(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("huge")) {
            QFile file(path);
            // 300 << 20 is 314572800 bytes, or 300 MiB. resize() sets the length without the test
            // having to write that much.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(qint64(300) << 20));
        } else {
            QVERIFY(TestSupport::writeFile(path, "[General]\nkept=7\n"));
            QCOMPARE(::chmod(where.constData(), 0), 0);
        }
        // This must come before the store is made, since the warning may be logged while it opens
        // the file. QtTest also fails the row if the announced warning never comes.
        if (setAside)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                                   "^Sorvanel: the settings file .* set aside as ")));
        PreferencesStore store(path);
        QCOMPARE(store.integer(QStringLiteral("kept")), setAside ? 0 : 7);
        QVERIFY(store.set(QStringLiteral("written"), 1));
        struct stat st {};
        // stat() follows links, so the linked file passes as a regular file as well. For the rows
        // set aside it shows that a new file now has the name.
        QVERIFY(::stat(where.constData(), &st) == 0 && S_ISREG(st.st_mode));
        QCOMPARE(reopened(store)->integer(QStringLiteral("written")), 1);
        if (kind == QLatin1String("link")) {
            QVERIFY2(QFileInfo(path).isSymLink(), "the link was replaced rather than written through");
            QVERIFY(TestSupport::readFile(target).contains("written=1"));
        }
    }

    void failedWriteIsReportedAndKept() {
        // A file where the store's folder should be makes every write fail.
        const QString folder = m_dir.filePath(QStringLiteral("blocked"));
        // A regular file now has the folder's name, so no folder can be made there and no settings
        // file below it.
        QVERIFY(TestSupport::writeFile(folder));
        PreferencesStore store(folder + QStringLiteral("/Sorvanel.conf"));
        QVERIFY(!store.set(QStringLiteral("first"), 1));
        // The failed write returns false, yet the value stays readable in the store.
        QCOMPARE(store.integer(QStringLiteral("first")), 1);

        QVERIFY(QFile::remove(folder));
        // With the obstacle gone, the next write must save the earlier value too: the copy has to
        // hold both first=1 and second=2.
        QVERIFY(store.set(QStringLiteral("second"), 2));
        const auto fromDisk = reopened(store);
        QVERIFY(fromDisk);
        QCOMPARE(fromDisk->integer(QStringLiteral("first")), 1);
        QCOMPARE(fromDisk->integer(QStringLiteral("second")), 2);
    }

    void defaultPathFollowsXdgConfigHome() {
        // The variable is set for the whole process, so it is cleared again after the check.
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
        QCOMPARE(PreferencesStore::defaultPath(), m_dir.path() + QStringLiteral("/Sorvanel/Sorvanel.conf"));
        qunsetenv("XDG_CONFIG_HOME");
    }
};

SORVANEL_TEST_GUILESS_MAIN(PreferencesStoreTest)
#include "tst_PreferencesStore.moc"
