// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelFixture.h"
#include "TestSupport.h"

#include <QRegularExpression>
#include <QSignalSpy>

namespace {

// The settings' property named `key`; the table's keys are the properties' names.
QMetaProperty settingProperty(const QString& key) {
    // An unknown key gives index -1 and so an invalid QMetaProperty, not a crash. Callers notice
    // it through isValid() or a write that returns false.
    const QMetaObject& meta = Settings::staticMetaObject;
    return meta.property(meta.indexOfProperty(key.toLatin1().constData()));
}

// A setting read from the model as the store keeps it: enumerations as their numbers.
QVariant modelValue(const AppModel& m, const QString& key) {
    // Reading goes through the meta-object, so one helper serves settings of every type.
    // Enumerations are turned into int because the rows in these tables hold them as int(...), and
    // both sides of a comparison should have the same type.
    const QMetaProperty property = settingProperty(key);
    const QVariant value = property.read(&m.settings());
    return value.metaType().flags().testFlag(QMetaType::IsEnumeration) ? QVariant(value.toInt()) : value;
}

// Writes through the property, so the setter runs as it would for any other caller. An int is
// converted to the property's enumeration on the way. qFail records the failure but does not leave
// the calling test, which goes on to its next check.
void assignSetting(AppModel& m, const QString& key, const QVariant& v) {
    if (!settingProperty(key).write(&m.settings(), v))
        QTest::qFail(qPrintable(QStringLiteral("no writable setting ") + key), __FILE__, __LINE__);
}

// The value stored under `key`, read with the type of `like`.
QVariant storedValue(const PreferencesStore& store, const QString& key, const QVariant& like) {
    // The store has one getter per type and does not say which type a key holds, so the caller's
    // sample value picks the getter. The string and list getters return optionals; "(none)" takes
    // the place of an absent value, so a missing key cannot pass for an empty string or an empty
    // list. A setting of a further type needs its own case, or it is read as a list.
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

// Each setting with a value other than its default, in table order.
QList<std::pair<const char*, QVariant>> otherValues() {
    // The order is part of the contract: tableMatchesProperties compares it with Settings::rows()
    // and with the order of the properties. Each value must differ from the default of its
    // setting, because changeIsAnnounced expects exactly one change signal when it is assigned to
    // a fresh model.
    return {
        {"defaultMinutes", 45},
        {"keepDisplayOn", false},
        {"stopOnSleep", false},
        {"awakeOnLaunch", true},
        {"clickAction", int(ClickAction::toggleAwake)},
        {"archivePath", QStringLiteral("/srv/elsewhere")},
        {"sortByKind", true},
        {"leaveFolders", true},
        {"minAgeDays", 7},
        {"keepNames", QStringList{QStringLiteral("Report.pdf"), QStringLiteral("notes.txt")}},
        {"autoTidy", int(AutoTidy::weekly)},
        {"autoHour", 16},
        {"autoWeekday", 6},
        {"grouping", int(Grouping::month)},
        {"appearance", int(Appearance::dark)},
    };
}

// Finds the row by its key; a key that is not listed gives an invalid QVariant.
QVariant otherValue(const QString& key) {
    for (const auto& [name, value] : otherValues()) {
        if (key == QLatin1String(name))
            return value;
    }
    return {};
}

// Rows shared by the tests that run once for each setting. The row name is the key itself, so a
// failure names the setting. A test may fetch only the column it needs, as everyAssignmentWrites
// does with "key".
void settingRows() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("other");
    for (const auto& [key, other] : otherValues())
        QTest::newRow(key) << QString::fromLatin1(key) << other;
}

} // namespace

// Checks how the model's settings are loaded, stored and announced. Each row gets a fresh fixture
// with its own store, clock and model. A test that needs stored values writes them to f->store
// first and calls createModel afterwards, since the model takes its settings from the store when
// it is made. Later changes go through the properties or the setters, and the test then compares
// three places: the value in the model, the value in the store and the signals that were sent.
class TestModelSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<ModelFixture> f;

private Q_SLOTS:
    void initTestCase() { ModelFixture::initProcess(); }

    void init() {
        // Any warning fails the row unless the test has announced it with ignoreMessage. The
        // pattern belongs to the running test, so it is set here and not once in initTestCase.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        f = std::make_unique<ModelFixture>();
    }

    // Runs after a failed row too, so a QVERIFY that returned early leaves no model behind for the
    // next row.
    void cleanup() { f.reset(); }

    void emptyStoreGivesDefaults_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");
        // Enumerations are passed as int(...) to match what modelValue returns.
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
        // A new store therefore tidies daily at hour 4. Weekday 2 is Monday, counted from Sunday
        // as 1, and plays no part until the schedule is weekly.
        row("autoTidy", int(AutoTidy::daily));
        row("autoHour", 4);
        row("autoWeekday", 2);
        row("grouping", int(Grouping::day));
        row("appearance", int(Appearance::system));
    }

    // An archive path that is not a full path would put the archive wherever the program
    // happened to start: it counts as unset.
    void archivePathMustBeAFullPath_data() {
        // The tilde is expanded by a shell, not by the file functions, so "~/Archive" is as
        // relative as "Archive".
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << QString();
        QTest::newRow("relative") << QStringLiteral("Archive");
        QTest::newRow("tilde") << QStringLiteral("~/Archive");
    }
    void archivePathMustBeAFullPath() {
        QFETCH(QString, stored);
        // Stored before the model exists: the check under test happens while the model is being
        // created.
        QVERIFY(f->store.set(QStringLiteral("archivePath"), stored));
        // Announced before createModel, where the warning is given. It does two jobs: it exempts
        // the message from failOnWarning, and it fails the row if the message never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^Sorvanel: the archive folder \".*\" is not a full path")));
        AppModel& model = f->createModel();
        QCOMPARE(model.settings().archivePath(), Tidier::defaultArchive());
    }

    // Besides the value itself, each row checks that reading a default leaves no trace in the
    // file. A default that was written down would stick, and a later change of the default would
    // not reach that store.
    void emptyStoreGivesDefaults() {
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        const AppModel& model = f->createModel();
        QCOMPARE(modelValue(model, key), expected);
        QVERIFY2(!f->fileHasKey(key), "a registered default was written to the file");
        // The baseline is the one date set at creation. It equals now() exactly because the
        // fixture's clock moves only when a test moves it.
        QCOMPARE(f->model->settings().autoBaseline(), f->clock.now());
        QVERIFY(model.desktop().access());
        QVERIFY(!model.tidyState().lastTidy());
    }

    // An enumeration with an unknown number loads as a fixed member, while plain integers load as
    // they are.
    void outOfRangeIntegers_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("loaded");
        QTest::newRow("clickAction 2: panel")
            << QStringLiteral("clickAction") << 2 << int(ClickAction::panel);
        // The fallback is not always the default: autoTidy defaults to daily, but an unknown
        // number loads as off, so a damaged value does not move files on a schedule nobody chose.
        QTest::newRow("autoTidy 4: off") << QStringLiteral("autoTidy") << 4 << int(AutoTidy::off);
        QTest::newRow("autoTidy -1: off") << QStringLiteral("autoTidy") << -1 << int(AutoTidy::off);
        QTest::newRow("grouping 3: day") << QStringLiteral("grouping") << 3 << int(Grouping::day);
        QTest::newRow("appearance 7: system") << QStringLiteral("appearance") << 7 << int(Appearance::system);
        // Kept as 30 in the settings; the schedule itself yields no slot for an hour beyond 23.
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

    void existingBaselineIsKept_data() {
        QTest::addColumn<QVariant>("baseline");
        QTest::newRow("a date") << QVariant(ModelFixture::local(2025, 6, 1, 12));
        // Text that is no date still counts as an existing value: creating the model must not
        // replace it with the current time.
        QTest::newRow("not a date") << QVariant(QStringLiteral("yesterday"));
    }

    void existingBaselineIsKept() {
        QFETCH(QVariant, baseline);
        // A date goes through the setter, so it is stored in the form the program itself writes.
        // The text has to go straight to the store under the same key, since the setter takes only
        // dates.
        if (baseline.typeId() == QMetaType::QDateTime)
            QVERIFY(Settings(f->store).setAutoBaseline(baseline.toDateTime()));
        else
            QVERIFY(f->store.set(Settings::keyOf(Settings::Bookkeeping::autoBaseline), baseline.toString()));
        // The raw stored object is compared, not the parsed date. Two unreadable values would both
        // parse to nothing and look alike.
        const QVariant before = f->store.object(Settings::keyOf(Settings::Bookkeeping::autoBaseline));
        f->createModel();
        QCOMPARE(f->store.object(Settings::keyOf(Settings::Bookkeeping::autoBaseline)), before);
    }

    void everyAssignmentWrites_data() { settingRows(); }

    // Assigning a setting must write it even when the model already holds that value. Otherwise a
    // choice that happens to equal the default would never reach the file.
    void everyAssignmentWrites() {
        QFETCH(QString, key);
        AppModel& model = f->createModel();
        const QVariant current = modelValue(model, key);
        assignSetting(model, key, current);
        QVERIFY(f->fileHasKey(key));
        // Taking the key out again makes the second write visible. Without this the key left by
        // the first assignment would satisfy the check below.
        QVERIFY(f->store.remove(key));

        assignSetting(model, key, current);
        QVERIFY2(f->fileHasKey(key), "assigning the unchanged value wrote nothing");
        QCOMPARE(storedValue(f->store, key, current), current);
    }

    void changeIsAnnounced_data() { settingRows(); }

    // Follows one assignment from setter to signals. For defaultMinutes the model goes from 0 to
    // 45: the notify signal comes once, written() is seen once with 45 already in the model, and
    // the store already holds 45 at that moment.
    void changeIsAnnounced() {
        QFETCH(QString, key);
        QFETCH(QVariant, other);
        AppModel& model = f->createModel();
        // The notify signal is looked up by key, so the same test covers every property. isValid()
        // is checked because a spy on a missing signal would merely count nothing.
        QSignalSpy notified(&model.settings(), settingProperty(key).notifySignal());
        QVERIFY(notified.isValid());
        QVariantList seen;
        QStringList storedWhenWritten;
        // The handler records the state at the moment of the signal. Looking at the store after
        // assignSetting has returned could not tell a write before the signal from one after it.
        connect(&model.settings(), &Settings::written, &model, [&] {
            seen.append(modelValue(model, key));
            storedWhenWritten.append(storedValue(f->store, key, other) == other ? QStringLiteral("stored")
                                                                                : QStringLiteral("not yet"));
        });

        assignSetting(model, key, other);
        QCOMPARE(notified.size(), 1);
        QCOMPARE(seen, QVariantList{other});
        QCOMPARE(storedWhenWritten, QStringList{QStringLiteral("stored")});

        // The same value again is written, but it is no change: nothing follows it, except
        // that a schedule setting chosen again starts the schedule anew.
        assignSetting(model, key, other);
        QCOMPARE(notified.size(), 1);
        // The three schedule keys send written() a second time, so seen grows to 2, while their
        // notify signal stays at one because the value did not change. For the other settings both
        // counts stay at 1.
        const bool schedule = key == QLatin1String("autoTidy") || key == QLatin1String("autoHour") ||
                              key == QLatin1String("autoWeekday");
        QCOMPARE(seen.size(), schedule ? 2 : 1);
        QCOMPARE(storedValue(f->store, key, other), other);
    }

    // The bookkeeping values keep their names in the file (older versions read them).
    void bookkeepingKeepsItsKeys() {
        AppModel& model = f->createModel();
        Settings& settings = model.settings();
        // Each setter reports whether its write succeeded. The chain stops at the first failure,
        // so a later setter may not have run when this check fails.
        QVERIFY(settings.setLastTidyDate(f->clock.now()) && settings.setAutoBaseline(f->clock.now()) &&
                settings.setWelcomed());
        for (const char* key : {"lastTidyDate", "autoBaseline", "welcomed"})
            QVERIFY2(f->fileHasKey(QLatin1String(key)), key);
        QCOMPARE(settings.lastTidyDate(), f->clock.now());
        QCOMPARE(settings.autoBaseline(), f->clock.now());
        QVERIFY(settings.welcomed());
    }

    // The table, the properties and this test's rows name the same fifteen settings, each
    // property with a change signal and the table's default on an empty store.
    void tableMatchesProperties() {
        QStringList tableKeys;
        const AppModel& model = f->createModel();
        // Read before anything is assigned, so each value still comes from the empty store and has
        // to equal the table's fallback.
        for (const Settings::Row& row : Settings::rows()) {
            const QString key = QString::fromLatin1(row.key);
            tableKeys << key;
            const QMetaProperty property = settingProperty(key);
            QVERIFY2(property.isValid() && property.isWritable() && property.hasNotifySignal(), row.key);
            QCOMPARE(modelValue(model, key), row.fallback);
        }
        QStringList propertyKeys;
        const QMetaObject& meta = Settings::staticMetaObject;
        // Starting at propertyOffset() skips the properties inherited from QObject, such as
        // objectName, which are no settings.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
            propertyKeys << QString::fromLatin1(meta.property(i).name());
        // Lists are compared, not sets, so the order counts as well. A new setting needs a
        // property, a table row and an entry in otherValues(), each at the same position.
        QCOMPARE(tableKeys, propertyKeys);
        QStringList testedKeys;
        for (const auto& [key, other] : otherValues())
            testedKeys << QString::fromLatin1(key);
        QCOMPARE(testedKeys, tableKeys);
    }

    void scheduleSettingsResetBaseline_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("autoTidy") << QStringLiteral("autoTidy");
        QTest::newRow("autoHour") << QStringLiteral("autoHour");
        QTest::newRow("autoWeekday") << QStringLiteral("autoWeekday");
    }

    // The baseline is the time from which slots count, so choosing a schedule setting moves it to
    // now. That holds for an unchanged value as much as for a new one.
    void scheduleSettingsResetBaseline() {
        QFETCH(QString, key);
        AppModel& model = f->createModel();
        // The baseline was set to now() when the model was created. Without moving the clock, the
        // comparison would hold even if the assignment had left the baseline alone.
        f->clock.jump(std::chrono::hours(5));
        assignSetting(model, key, modelValue(model, key)); // unchanged, still a choice of the schedule
        QCOMPARE(model.settings().autoBaseline(), f->clock.now());
        // Moved again so that the second reset can be told from the first: six hours after
        // creation instead of five.
        f->clock.jump(std::chrono::hours(1));
        assignSetting(model, key, otherValue(key));
        QCOMPARE(model.settings().autoBaseline(), f->clock.now());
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
        // The file appears after the model was created, so the model's count is out of date until
        // something makes it look again. That is how the test sees a refresh.
        QVERIFY(TestSupport::writeFile(f->onDesktop(QStringLiteral("notes.txt"))));
        // Unchanged, nothing follows.
        assignSetting(model, key, modelValue(model, key));
        // Waits for any refresh to finish before checking that there was none; checking at once
        // could miss one still under way.
        QVERIFY(f->settle());
        QCOMPARE(model.desktop().items(), QStringList());
        // A change that still takes notes.txt.
        const QHash<QString, QVariant> changed{
            {QStringLiteral("keepNames"), QStringList{QStringLiteral("Report.pdf")}},
            {QStringLiteral("minAgeDays"), -1},
            {QStringLiteral("leaveFolders"), true},
            {QStringLiteral("archivePath"), f->dir.filePath(QStringLiteral("Other archive"))},
            {QStringLiteral("sortByKind"), true},
            {QStringLiteral("grouping"), int(Grouping::month)},
        };
        // One change per row, and only of the setting the row names. The value -1 for minAgeDays
        // differs from the default 0 and still takes a file written a moment ago.
        assignSetting(model, key, changed.value(key));
        QVERIFY(f->settle());
        // For sortByKind and grouping the count stays 0 although notes.txt is there. They decide
        // where an item goes, not whether it is taken, so the desktop is not read again.
        QCOMPARE(model.desktop().count(), refreshes ? 1 : 0);
        QCOMPARE(model.desktop().items(),
                 refreshes ? QStringList{QStringLiteral("notes.txt")} : QStringList());
    }

    // With no session running, the setting is stored and nothing else happens: no session starts
    // and no lock is taken.
    void keepDisplayOnWithoutSessionOnlyWrites() {
        AppModel& model = f->createModel();
        QVERIFY(f->store.remove(QStringLiteral("keepDisplayOn")));
        model.settings().setKeepDisplayOn(false);
        QVERIFY(f->fileHasKey(QStringLiteral("keepDisplayOn")));
        QVERIFY(!model.awake().active());
        QTRY_COMPARE_WITH_TIMEOUT(sessionLocks(), QStringList(), 10000);
    }

    // The set of things a running session blocks depends on keepDisplayOn, so changing it has to
    // exchange the lock without ending the session.
    void keepDisplayOnDuringSessionHoldsAgain() {
        AppModel& model = f->createModel();
        // Zero minutes means a session without an end.
        model.startAwake(0);
        QVERIFY(ModelFixture::answered(model));
        QTRY_COMPARE_WITH_TIMEOUT(sessionLocks(), QStringList{sessionLock("sleep:idle")}, 10000);
        QCOMPARE(model.awakeHeadline(), QStringLiteral("Mac and screen stay awake"));

        model.settings().setKeepDisplayOn(false);
        QVERIFY(ModelFixture::answered(model));
        // The whole list is compared, so the "sleep:idle" lock must be gone and not merely joined
        // by the new one. The comparison is retried because locks are taken and released outside
        // this process's control.
        QTRY_COMPARE_WITH_TIMEOUT(sessionLocks(), QStringList{sessionLock("sleep")}, 10000);
        QVERIFY(model.awake().active());
        QCOMPARE(model.awakeHeadline(), QStringLiteral("Mac stays awake"));
        QCOMPARE(f->clock.pending(), 1); // the session's tick, not a second one

        model.stopAwake();
        QTRY_COMPARE_WITH_TIMEOUT(sessionLocks(), QStringList(), 10000);
    }

    // An explicit light or dark wins over the palette; only system follows it. The first two rows
    // use the opposite palette, so following it by mistake would show.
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
        // Through another value first: only a change is applied.
        const Appearance wanted = Appearance(appearance);
        // The model starts out as system. Assigning system straight away would be no change, so
        // that case goes through dark first. For light and dark the first step repeats system and
        // the second is the change.
        model.settings().setAppearance(wanted == Appearance::system ? Appearance::dark : Appearance::system);
        model.settings().setAppearance(wanted);
        QCOMPARE(model.darkScheme(), dark);
    }
};

// Makes a main() without a GUI application. The moc output is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
SORVANEL_TEST_GUILESS_MAIN(TestModelSettings)
#include "tst_ModelSettings.moc"
