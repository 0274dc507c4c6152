#include "ModelFixture.h"
#include "TestSupport.h"
#include "TidyResultJson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>

namespace {

// The fifteen settings, each read from the model, assigned to it and read back from the
// store as a QVariant: enumerations as their stored integers.
QVariant modelValue(const AppModel& m, const QString& key) {
    const QHash<QString, std::function<QVariant()>> read{
        {QStringLiteral("defaultMinutes"), [&] { return QVariant(m.defaultMinutes()); }},
        {QStringLiteral("keepDisplayOn"), [&] { return QVariant(m.keepDisplayOn()); }},
        {QStringLiteral("stopOnSleep"), [&] { return QVariant(m.stopOnSleep()); }},
        {QStringLiteral("awakeOnLaunch"), [&] { return QVariant(m.awakeOnLaunch()); }},
        {QStringLiteral("clickAction"), [&] { return QVariant(int(m.clickAction())); }},
        {QStringLiteral("archivePath"), [&] { return QVariant(m.archivePath()); }},
        {QStringLiteral("sortByKind"), [&] { return QVariant(m.sortByKind()); }},
        {QStringLiteral("leaveFolders"), [&] { return QVariant(m.leaveFolders()); }},
        {QStringLiteral("minAgeDays"), [&] { return QVariant(m.minAgeDays()); }},
        {QStringLiteral("keepNames"), [&] { return QVariant(m.keepNames()); }},
        {QStringLiteral("autoTidy"), [&] { return QVariant(int(m.autoTidy())); }},
        {QStringLiteral("autoHour"), [&] { return QVariant(m.autoHour()); }},
        {QStringLiteral("autoWeekday"), [&] { return QVariant(m.autoWeekday()); }},
        {QStringLiteral("grouping"), [&] { return QVariant(int(m.grouping())); }},
        {QStringLiteral("appearance"), [&] { return QVariant(int(m.appearance())); }},
    };
    return read.value(key)();
}

void assignSetting(AppModel& m, const QString& key, const QVariant& v) {
    const QHash<QString, std::function<void()>> write{
        {QStringLiteral("defaultMinutes"), [&] { m.setDefaultMinutes(v.toInt()); }},
        {QStringLiteral("keepDisplayOn"), [&] { m.setKeepDisplayOn(v.toBool()); }},
        {QStringLiteral("stopOnSleep"), [&] { m.setStopOnSleep(v.toBool()); }},
        {QStringLiteral("awakeOnLaunch"), [&] { m.setAwakeOnLaunch(v.toBool()); }},
        {QStringLiteral("clickAction"), [&] { m.setClickAction(ClickAction(v.toInt())); }},
        {QStringLiteral("archivePath"), [&] { m.setArchivePath(v.toString()); }},
        {QStringLiteral("sortByKind"), [&] { m.setSortByKind(v.toBool()); }},
        {QStringLiteral("leaveFolders"), [&] { m.setLeaveFolders(v.toBool()); }},
        {QStringLiteral("minAgeDays"), [&] { m.setMinAgeDays(v.toInt()); }},
        {QStringLiteral("keepNames"), [&] { m.setKeepNames(v.toStringList()); }},
        {QStringLiteral("autoTidy"), [&] { m.setAutoTidy(AutoTidy(v.toInt())); }},
        {QStringLiteral("autoHour"), [&] { m.setAutoHour(v.toInt()); }},
        {QStringLiteral("autoWeekday"), [&] { m.setAutoWeekday(v.toInt()); }},
        {QStringLiteral("grouping"), [&] { m.setGrouping(Grouping(v.toInt())); }},
        {QStringLiteral("appearance"), [&] { m.setAppearance(Appearance(v.toInt())); }},
    };
    write.value(key)();
}

// The value stored under `key`, read with the type of `like`.
QVariant storedValue(const PreferencesStore& store, const QString& key, const QVariant& like) {
    switch (like.typeId()) {
    case QMetaType::Bool:
        return store.boolean(key);
    case QMetaType::Int:
        return store.integer(key);
    case QMetaType::QString:
        return store.string(key).value_or(QStringLiteral("(none)"));
    default:
        return store.stringList(key).value_or(QStringList{QStringLiteral("(none)")});
    }
}

// Each setting with a value other than its default.
void settingRows() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("other");
    const auto row = [](const char* key, const QVariant& other) {
        QTest::newRow(key) << QString::fromLatin1(key) << other;
    };
    row("defaultMinutes", 45);
    row("keepDisplayOn", false);
    row("stopOnSleep", false);
    row("awakeOnLaunch", true);
    row("clickAction", int(ClickAction::toggleAwake));
    row("archivePath", QStringLiteral("/srv/elsewhere"));
    row("sortByKind", true);
    row("leaveFolders", true);
    row("minAgeDays", 7);
    row("keepNames", QStringList{QStringLiteral("Report.pdf"), QStringLiteral("notes.txt")});
    row("autoTidy", int(AutoTidy::weekly));
    row("autoHour", 16);
    row("autoWeekday", 6);
    row("grouping", int(Grouping::month));
    row("appearance", int(Appearance::dark));
}

} // namespace

class TestModelSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<ModelFixture> f;

private Q_SLOTS:
    void initTestCase() { ModelFixture::initProcess(); }

    void init() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        f = std::make_unique<ModelFixture>();
    }

    void cleanup() { f.reset(); }

    void emptyStoreGivesDefaults_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");
        const auto row = [](const char* key, const QVariant& expected) {
            QTest::newRow(key) << QString::fromLatin1(key) << expected;
        };
        row("defaultMinutes", 0);
        row("keepDisplayOn", true);
        row("stopOnSleep", true);
        row("awakeOnLaunch", false);
        row("clickAction", int(ClickAction::panel));
        row("archivePath", Tidier::defaultArchive());
        row("sortByKind", false);
        row("leaveFolders", false);
        row("minAgeDays", 0);
        row("keepNames", QStringList());
        row("autoTidy", int(AutoTidy::daily));
        row("autoHour", 4);
        row("autoWeekday", 2);
        row("grouping", int(Grouping::day));
        row("appearance", int(Appearance::system));
    }

    // An archive path that is not a full path would put the archive wherever the program
    // happened to start: it counts as unset.
    void archivePathMustBeAFullPath_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << QString();
        QTest::newRow("relative") << QStringLiteral("Archive");
        QTest::newRow("tilde") << QStringLiteral("~/Archive");
    }
    void archivePathMustBeAFullPath() {
        QFETCH(QString, stored);
        QVERIFY(f->store.set(QStringLiteral("archivePath"), stored));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^Sorvanel: the archive folder \".*\" is not a full path")));
        AppModel& model = f->createModel();
        QCOMPARE(model.archivePath(), Tidier::defaultArchive());
    }

    void emptyStoreGivesDefaults() {
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        const AppModel& model = f->createModel();
        QCOMPARE(modelValue(model, key), expected);
        QVERIFY2(!f->fileHasKey(key), "a registered default was written to the file");
        QCOMPARE(f->store.date(QStringLiteral("autoBaseline")), f->clock.now());
        QVERIFY(model.desktopAccess());
        QVERIFY(!model.lastResult());
    }

    void outOfRangeIntegers_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("loaded");
        QTest::newRow("clickAction 2: panel")
            << QStringLiteral("clickAction") << 2 << int(ClickAction::panel);
        QTest::newRow("autoTidy 4: off") << QStringLiteral("autoTidy") << 4 << int(AutoTidy::off);
        QTest::newRow("autoTidy -1: off") << QStringLiteral("autoTidy") << -1 << int(AutoTidy::off);
        QTest::newRow("grouping 3: day") << QStringLiteral("grouping") << 3 << int(Grouping::day);
        QTest::newRow("appearance 7: system") << QStringLiteral("appearance") << 7 << int(Appearance::system);
        QTest::newRow("autoHour 30 unchanged") << QStringLiteral("autoHour") << 30 << 30;
        QTest::newRow("minAgeDays -3 unchanged") << QStringLiteral("minAgeDays") << -3 << -3;
    }

    void outOfRangeIntegers() {
        QFETCH(QString, key);
        QFETCH(int, stored);
        QFETCH(int, loaded);
        QVERIFY(f->store.set(key, stored));
        const AppModel& model = f->createModel();
        QCOMPARE(modelValue(model, key).toInt(), loaded);
        QCOMPARE(f->store.integer(key), stored); // not rewritten by loading
    }

    void undecodableLastResultStays() {
        TidyResult result;
        result.date = f->clock.now();
        result.folder = f->archive() + QStringLiteral("/2026/202612-Dec/2026 December 03");
        result.moves = {{f->onDesktop(QStringLiteral("a.txt")), result.folder + QStringLiteral("/a.txt")}};
        QJsonObject json = QJsonDocument::fromJson(TidyResultJson::encode(result)).object();
        QVERIFY(json.contains(QStringLiteral("automatic")));
        json.remove(QStringLiteral("automatic"));
        const QByteArray bytes = QJsonDocument(json).toJson(QJsonDocument::Compact);
        QVERIFY(f->store.set(QStringLiteral("lastResult"), bytes));

        const AppModel& model = f->createModel();
        QVERIFY(!model.lastResult());
        QCOMPARE(f->store.data(QStringLiteral("lastResult")), bytes);
    }

    void existingBaselineIsKept_data() {
        QTest::addColumn<QVariant>("baseline");
        QTest::newRow("a date") << QVariant(ModelFixture::local(2025, 6, 1, 12));
        QTest::newRow("not a date") << QVariant(QStringLiteral("yesterday"));
    }

    void existingBaselineIsKept() {
        QFETCH(QVariant, baseline);
        if (baseline.typeId() == QMetaType::QDateTime)
            QVERIFY(f->store.set(QStringLiteral("autoBaseline"), baseline.toDateTime()));
        else
            QVERIFY(f->store.set(QStringLiteral("autoBaseline"), baseline.toString()));
        const QVariant before = f->store.object(QStringLiteral("autoBaseline"));
        f->createModel();
        QCOMPARE(f->store.object(QStringLiteral("autoBaseline")), before);
    }

    void everyAssignmentWrites_data() { settingRows(); }

    void everyAssignmentWrites() {
        QFETCH(QString, key);
        AppModel& model = f->createModel();
        const QVariant current = modelValue(model, key);
        assignSetting(model, key, current);
        QVERIFY(f->fileHasKey(key));
        QVERIFY(f->store.remove(key));

        assignSetting(model, key, current);
        QVERIFY2(f->fileHasKey(key), "assigning the unchanged value wrote nothing");
        QCOMPARE(storedValue(f->store, key, current), current);
    }

    void assignmentAnnouncesBeforeAndAfter_data() { settingRows(); }

    void assignmentAnnouncesBeforeAndAfter() {
        QFETCH(QString, key);
        QFETCH(QVariant, other);
        AppModel& model = f->createModel();
        const QVariant old = modelValue(model, key);
        QVariantList seenBefore, seenAfter;
        QObject listener;
        connect(&model, &AppModel::willChange, &listener, [&] { seenBefore.append(modelValue(model, key)); });
        connect(&model, &AppModel::changed, &listener, [&] { seenAfter.append(modelValue(model, key)); });

        assignSetting(model, key, other);
        QVERIFY(!seenBefore.isEmpty());
        QCOMPARE(seenBefore.constFirst(), old);
        QVERIFY(!seenAfter.isEmpty());
        QCOMPARE(seenAfter.constFirst(), other);
        QCOMPARE(storedValue(f->store, key, other), other);
    }

    void scheduleSettingsResetBaseline_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("autoTidy") << QStringLiteral("autoTidy");
        QTest::newRow("autoHour") << QStringLiteral("autoHour");
        QTest::newRow("autoWeekday") << QStringLiteral("autoWeekday");
    }

    void scheduleSettingsResetBaseline() {
        QFETCH(QString, key);
        AppModel& model = f->createModel();
        f->clock.jump(std::chrono::hours(5));
        assignSetting(model, key, modelValue(model, key)); // unchanged, still a change of the schedule
        QCOMPARE(f->store.date(QStringLiteral("autoBaseline")), f->clock.now());
    }

    // Which settings change the items a tidy would take, and so recount the desktop.
    void refreshingSettings_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("refreshes");
        QTest::newRow("keepNames") << QStringLiteral("keepNames") << true;
        QTest::newRow("minAgeDays") << QStringLiteral("minAgeDays") << true;
        QTest::newRow("leaveFolders") << QStringLiteral("leaveFolders") << true;
        QTest::newRow("archivePath") << QStringLiteral("archivePath") << true;
        QTest::newRow("sortByKind") << QStringLiteral("sortByKind") << false;
        QTest::newRow("grouping") << QStringLiteral("grouping") << false;
    }

    void refreshingSettings() {
        QFETCH(QString, key);
        QFETCH(bool, refreshes);
        AppModel& model = f->createModel();
        QVERIFY(TestSupport::writeFile(f->onDesktop(QStringLiteral("notes.txt"))));
        assignSetting(model, key, modelValue(model, key));
        QVERIFY(f->settle());
        QCOMPARE(model.desktopCount(), refreshes ? 1 : 0);
        QCOMPARE(model.desktopItems(), refreshes ? QStringList{QStringLiteral("notes.txt")} : QStringList());
    }

    void keepDisplayOnWithoutSessionOnlyWrites() {
        AppModel& model = f->createModel();
        QVERIFY(f->store.remove(QStringLiteral("keepDisplayOn")));
        model.setKeepDisplayOn(false);
        QVERIFY(f->fileHasKey(QStringLiteral("keepDisplayOn")));
        QVERIFY(!model.awake());
        QTRY_COMPARE_WITH_TIMEOUT(sessionLocks(), QStringList(), 10000);
    }

    void keepDisplayOnDuringSessionHoldsAgain() {
        AppModel& model = f->createModel();
        model.startAwake(0);
        QTRY_COMPARE_WITH_TIMEOUT(sessionLocks(), QStringList{sessionLock("sleep:idle")}, 10000);
        QCOMPARE(model.awakeHeadline(), QStringLiteral("Mac and screen stay awake"));

        model.setKeepDisplayOn(false);
        QTRY_COMPARE_WITH_TIMEOUT(sessionLocks(), QStringList{sessionLock("sleep")}, 10000);
        QVERIFY(model.awake());
        QCOMPARE(model.awakeHeadline(), QStringLiteral("Mac stays awake"));
        QCOMPARE(f->clock.pending(), 1); // the session's tick, not a second one

        model.stopAwake();
        QTRY_COMPARE_WITH_TIMEOUT(sessionLocks(), QStringList(), 10000);
    }

    void appearanceDecidesScheme_data() {
        QTest::addColumn<int>("appearance");
        QTest::addColumn<bool>("paletteDark");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light over a dark palette") << int(Appearance::light) << true << false;
        QTest::newRow("dark over a light palette") << int(Appearance::dark) << false << true;
        QTest::newRow("system, dark palette") << int(Appearance::system) << true << true;
        QTest::newRow("system, light palette") << int(Appearance::system) << false << false;
    }

    void appearanceDecidesScheme() {
        QFETCH(int, appearance);
        QFETCH(bool, paletteDark);
        QFETCH(bool, dark);
        AppModel& model = f->createModel();
        f->paletteDark = paletteDark;
        model.setAppearance(Appearance(appearance));
        QCOMPARE(model.darkScheme(), dark);
    }
};

SORVANEL_TEST_GUILESS_MAIN(TestModelSettings)
#include "tst_ModelSettings.moc"
