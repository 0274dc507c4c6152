// SPDX-License-Identifier: GPL-3.0-or-later
#include "../model/ModelFixture.h"
#include "IconTheme.h"
#include "KeepListModel.h"
#include "TestSupport.h"

#include <QDir>
#include <QIcon>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every change the model announces, in order: "+2:3" rows 2 to 3 inserted, "-1:1" row 1
// removed, "reset", "data 0:4" rows 0 to 4 changed.
class ChangeLog {
public:
    // The lambdas capture this log, but the connections live as long as the model, so the model
    // must not change once the log is gone. Create the log after the first update(), or the
    // initial fill is recorded too.
    explicit ChangeLog(KeepListModel& model) {
        QObject::connect(
            &model, &QAbstractItemModel::rowsInserted, &model,
            [this](const QModelIndex&, int first, int last) { add(QStringLiteral("+"), first, last); });
        QObject::connect(
            &model, &QAbstractItemModel::rowsRemoved, &model,
            [this](const QModelIndex&, int first, int last) { add(QStringLiteral("-"), first, last); });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model,
                         [this] { entries.append(QStringLiteral("reset")); });
        // No expected list contains "layout", so a model that announced its changes this way would
        // fail the tests.
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &model,
                         [this] { entries.append(QStringLiteral("layout")); });
        // Only the row range is logged. The roles are left out, so a test that cares about them
        // needs a signal spy of its own.
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                         [this](const QModelIndex& from, const QModelIndex& to) {
                             add(QStringLiteral("data "), from.row(), to.row());
                         });
    }
    QStringList entries;

private:
    void add(const QString& what, int first, int last) {
        entries.append(what + QStringLiteral("%1:%2").arg(first).arg(last));
    }
};

// Reads the rows through the public roles, as a view would, so it sees what the model reports
// rather than what it was given.
QStringList names(const KeepListModel& model) {
    QStringList listed;
    for (int row = 0; row < model.rowCount(); ++row)
        listed.append(model.index(row).data(KeepListModel::NameRole).toString());
    return listed;
}

QList<bool> keptFlags(const KeepListModel& model) {
    QList<bool> kept;
    for (int row = 0; row < model.rowCount(); ++row)
        kept.append(model.index(row).data(KeepListModel::KeptRole).toInt() == Qt::Checked);
    return kept;
}

// Used by the tests that look only at names, kept flags and announcements. Tests that need a row
// to be a folder use a temporary directory instead.
const QString Folder = QStringLiteral("/nowhere/Desktop");

} // namespace

// Feeds the model through update(folder, items, keep names) and checks two things: what the roles
// then return, and which signals were sent on the way. The signals matter as much as the contents,
// because a view relies on them to repaint only the rows that changed.
class tst_KeepListModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ModelFixture::initProcess(); }
    void rowsCarryNameKeptIconAndKind();
    void keptFollowsTheKeepNames_data();
    void keptFollowsTheKeepNames();
    void aKeepNameChangeChangesOnlyItsRows_data();
    void aKeepNameChangeChangesOnlyItsRows();
    void anUnchangedUpdateAnnouncesNothing_data();
    void anUnchangedUpdateAnnouncesNothing();
    void itemsComingAndGoingAreInsertionsAndRemovals_data();
    void itemsComingAndGoingAreInsertionsAndRemovals();
    void iconsAreLookedUpOncePerKindAndOnlyWhenAsked();
    void kindSymbols_data();
    void kindSymbols();
    void iconsComeFromAnInstalledThemeByType();
};

void tst_KeepListModel::rowsCarryNameKeptIconAndKind() {
    QTemporaryDir desktop;
    // Only Photos exists on disk. That is enough to make its row a folder, while notes.txt, which
    // is not there, counts as a file.
    QVERIFY(QDir(desktop.path()).mkdir(QStringLiteral("Photos")));
    KeepListModel model;
    model.update(desktop.path(), {QStringLiteral("notes.txt"), QStringLiteral("Photos")},
                 {QStringLiteral("Photos")});
    QCOMPARE(model.rowCount(), 2);
    const QModelIndex notes = model.index(0);
    const QModelIndex photos = model.index(1);
    QCOMPARE(notes.data(KeepListModel::NameRole).toString(), QStringLiteral("notes.txt"));
    QCOMPARE(notes.data(KeepListModel::KeptRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(photos.data(KeepListModel::KeptRole).toInt(), int(Qt::Checked));
    // Checks the type of the value, not that an icon was found, so the test does not depend on an
    // installed theme.
    QCOMPARE(notes.data(KeepListModel::IconRole).metaType(), QMetaType::fromType<QIcon>());
    QCOMPARE(notes.data(KeepListModel::FolderRole).toBool(), false);
    QCOMPARE(photos.data(KeepListModel::FolderRole).toBool(), true);
    QVERIFY(model.flags(notes).testFlag(Qt::ItemIsUserCheckable));
    QVERIFY2(!model.flags(notes).testFlag(Qt::ItemIsSelectable), "rows are pressed, not selected");
}

void tst_KeepListModel::keptFollowsTheKeepNames_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("keep");
    QTest::addColumn<QList<bool>>("kept");
    const QStringList two{QStringLiteral("a.txt"), QStringLiteral("b.txt")};
    QTest::newRow("nothing kept") << two << QStringList() << QList<bool>{false, false};
    QTest::newRow("the same name") << two << QStringList{QStringLiteral("b.txt")} << QList<bool>{false, true};
    QTest::newRow("a name not on the desktop")
        << two << QStringList{QStringLiteral("c.txt")} << QList<bool>{false, false};
    // The item spells é as e plus a combining accent (U+0301), the keep name as the single
    // character U+00E9. They count as the same name, so a plain string comparison is not enough;
    // the next row swaps the two.
    QTest::newRow("composed keep name, decomposed item")
        << QStringList{QStringLiteral("Cafe\u0301.txt")} << QStringList{QStringLiteral("Caf\u00e9.txt")}
        << QList<bool>{true};
    QTest::newRow("decomposed keep name, composed item")
        << QStringList{QStringLiteral("Caf\u00e9.txt")} << QStringList{QStringLiteral("Cafe\u0301.txt")}
        << QList<bool>{true};
    QTest::newRow("case is part of the name")
        << two << QStringList{QStringLiteral("A.txt")} << QList<bool>{false, false};
    QTest::newRow("blanks are part of the name")
        << two << QStringList{QStringLiteral(" a.txt")} << QList<bool>{false, false};
}

// Runs the same keep names through the app model and the rows, to show that both decide in the
// same way what is kept.
void tst_KeepListModel::keptFollowsTheKeepNames() {
    QFETCH(QStringList, items);
    QFETCH(QStringList, keep);
    QFETCH(QList<bool>, kept);
    ModelFixture fixture;
    // The files have to exist before the refresh, since the rows are filled from the app model's
    // listing of the desktop.
    for (const QString& item : items)
        QVERIFY(TestSupport::writeFile(fixture.onDesktop(item)));
    AppModel& model = fixture.createModel();
    model.refreshDesktop();
    fixture.settle();
    // Set after the listing was taken and with no refresh afterwards, so the app model's count has
    // to follow the keep names by itself.
    model.settings().setKeepNames(keep);
    KeepListModel rows;
    rows.update(model.options().source, model.desktop().items(), model.settings().keepNames());
    // Comparing whole lists also checks the number of rows: a missing or extra item fails here.
    QCOMPARE(keptFlags(rows), kept);
    // The count beside "Keep on desktop" is the app model's: the rows must agree with it.
    QCOMPARE(model.keptOnDesktop(), int(kept.count(true)));
}

// The items are a to e in rows 0 to 4, so keeping or letting go of c is a change to row 2.
void tst_KeepListModel::aKeepNameChangeChangesOnlyItsRows_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("changes");
    const QString a = QStringLiteral("a"), c = QStringLiteral("c"), e = QStringLiteral("e");
    QTest::newRow("one kept") << QStringList() << QStringList{c} << QStringList{QStringLiteral("data 2:2")};
    QTest::newRow("one let go") << QStringList{c} << QStringList() << QStringList{QStringLiteral("data 2:2")};
    // Rows 0, 2 and 4 change. The model announces one range from the first changed row to the
    // last, which takes in b and d although they stay as they were.
    QTest::newRow("one for two others")
        << QStringList{c} << QStringList{a, e} << QStringList{QStringLiteral("data 0:4")};
    QTest::newRow("a name not on the desktop")
        << QStringList() << QStringList{QStringLiteral("z")} << QStringList();
}

void tst_KeepListModel::aKeepNameChangeChangesOnlyItsRows() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, changes);
    const QStringList items{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                            QStringLiteral("d"), QStringLiteral("e")};
    KeepListModel model;
    model.update(Folder, items, before);
    // The spy and the log are attached between the two updates, so they see only the change of
    // keep names.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ChangeLog log(model);
    model.update(Folder, items, after);
    QCOMPARE(log.entries, changes);
    // The third signal argument lists the changed roles, and it must be KeptRole alone. The check
    // is skipped where no signal is expected, since first() needs an entry.
    if (!changed.isEmpty())
        QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{KeepListModel::KeptRole});
    QList<bool> kept;
    for (const QString& item : items)
        kept.append(after.contains(item));
    QCOMPARE(keptFlags(model), kept);
}

// Order and spelling of the keep names may differ as long as the same rows end up kept; in that
// case nothing may be announced at all.
void tst_KeepListModel::anUnchangedUpdateAnnouncesNothing_data() {
    QTest::addColumn<QStringList>("keepAgain");
    QTest::newRow("the same keep names") << QStringList{QStringLiteral("b.txt"), QStringLiteral("Caf\u00e9")};
    QTest::newRow("in another order") << QStringList{QStringLiteral("Caf\u00e9"), QStringLiteral("b.txt")};
    QTest::newRow("spelled the other way")
        << QStringList{QStringLiteral("b.txt"), QStringLiteral("Cafe\u0301")};
}

void tst_KeepListModel::anUnchangedUpdateAnnouncesNothing() {
    QFETCH(QStringList, keepAgain);
    KeepListModel model;
    model.update(Folder, {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("Caf\u00e9")},
                 {QStringLiteral("b.txt"), QStringLiteral("Caf\u00e9")});
    ChangeLog log(model);
    // Lists equal to the ones held, but separate copies, as each desktop listing brings.
    QStringList items;
    for (const char* name : {"a.txt", "b.txt"})
        items.append(QString::fromUtf8(name));
    items.append(QStringLiteral("Caf\u00e9"));
    model.update(Folder, items, keepAgain);
    QCOMPARE(log.entries, QStringList());
    // Shows that the silence is right: the flags still hold after the second update.
    QCOMPARE(keptFlags(model), (QList<bool>{false, true, true}));
}

// Row numbers are those at the moment of each signal. In the rename, b leaves row 1 first and x
// then enters at row 1, so the order of the two entries matters.
void tst_KeepListModel::itemsComingAndGoingAreInsertionsAndRemovals_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("changes");
    QTest::newRow("one comes in the middle")
        << QStringLiteral("abd") << QStringLiteral("abcd") << QStringList{QStringLiteral("+2:2")};
    // Neighbouring new rows are announced as one range, not one by one.
    QTest::newRow("two come at the end")
        << QStringLiteral("ab") << QStringLiteral("abcd") << QStringList{QStringLiteral("+2:3")};
    QTest::newRow("one goes at the start")
        << QStringLiteral("abc") << QStringLiteral("bc") << QStringList{QStringLiteral("-0:0")};
    QTest::newRow("one is renamed") << QStringLiteral("abc") << QStringLiteral("axc")
                                    << QStringList{QStringLiteral("-1:1"), QStringLiteral("+1:1")};
    // With no item in common between the old list and the new, a reset is expected instead of
    // removals and insertions. Going to or from an empty list is the same case.
    QTest::newRow("nothing stays in place")
        << QStringLiteral("ab") << QStringLiteral("cd") << QStringList{QStringLiteral("reset")};
    QTest::newRow("all go") << QStringLiteral("ab") << QStringLiteral("")
                            << QStringList{QStringLiteral("reset")};
    QTest::newRow("the first come") << QStringLiteral("") << QStringLiteral("ab")
                                    << QStringList{QStringLiteral("reset")};
}

void tst_KeepListModel::itemsComingAndGoingAreInsertionsAndRemovals() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QStringList, changes);
    // One letter an item; "c" is kept throughout.
    const auto items = [](const QString& letters) {
        QStringList list;
        for (const QChar letter : letters)
            list.append(QString(letter));
        return list;
    };
    // In the first data row c arrives already kept. Its flag must be right when it is inserted, as
    // a separate "data" entry would not match the expected list.
    const QStringList keep{QStringLiteral("c")};
    KeepListModel model;
    model.update(Folder, items(before), keep);
    ChangeLog log(model);
    model.update(Folder, items(after), keep);
    QCOMPARE(log.entries, changes);
    // The signals alone do not prove the result, so the names and flags are compared with the new
    // list too.
    QCOMPARE(names(model), items(after));
    QList<bool> kept;
    for (const QChar letter : after)
        kept.append(letter == u'c');
    QCOMPARE(keptFlags(model), kept);
}

// Counts icon lookups for a long list: none while it is filled, a few when the first rows are
// read, and no more when the rest follow.
void tst_KeepListModel::iconsAreLookedUpOncePerKindAndOnlyWhenAsked() {
    QTemporaryDir desktop;
    QVERIFY(QDir(desktop.path()).mkdir(QStringLiteral("Photos")));
    QStringList items{QStringLiteral("Photos")};
    const QStringList extensions{QStringLiteral("txt"), QStringLiteral("pdf"), QStringLiteral("png")};
    // The extensions take turns, so row 0 is the folder and rows 1 to 9 hold each of the three
    // file types three times. The first ten rows therefore meet every kind in the list.
    for (int i = 0; i < 3000; ++i)
        items.append(QStringLiteral("item %1.%2").arg(i).arg(extensions[i % 3]));
    KeepListModel model;
    model.update(desktop.path(), items, {});
    QCOMPARE(model.iconLookups(), 0);

    // The icons are thrown away; the calls are made for their effect on the lookup count.
    for (int row = 0; row < 10; ++row)
        model.index(row).data(KeepListModel::IconRole);
    const int firstRows = model.iconLookups();
    // The upper limit is one lookup for the folder and one for each of the three extensions. The
    // lower limit of 2 requires a folder and a file to be looked up separately.
    QVERIFY2(firstRows >= 2 && firstRows <= 4, "a folder and at most three types of file");

    for (int row = 0; row < model.rowCount(); ++row)
        model.index(row).data(KeepListModel::IconRole);
    // All 3001 rows have been read by now, and the later ones must be served from the lookups
    // already made.
    QCOMPARE(model.iconLookups(), firstRows);
}

void tst_KeepListModel::kindSymbols_data() {
    // What is drawn where the icon theme has no icon for the type.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    // This name matches the directory that kindSymbols() makes, so the row is a folder on disk.
    // The other names are never created, so their kind can come only from the name.
    QTest::newRow("folder") << QStringLiteral("Photos") << int(FileIcon::Kind::folder);
    QTest::newRow("photo") << QStringLiteral("holiday.jpg") << int(FileIcon::Kind::image);
    QTest::newRow("screenshot") << QStringLiteral("Screenshot 2026-12-01 at 09.14.22.png")
                                << int(FileIcon::Kind::image);
    QTest::newRow("film") << QStringLiteral("clip.mp4") << int(FileIcon::Kind::video);
    QTest::newRow("song") << QStringLiteral("song.mp3") << int(FileIcon::Kind::audio);
    QTest::newRow("zip") << QStringLiteral("backup.zip") << int(FileIcon::Kind::archive);
    // Only the last extension is about compression, yet the whole name must still give an archive.
    QTest::newRow("tarball") << QStringLiteral("src.tar.gz") << int(FileIcon::Kind::archive);
    QTest::newRow("pdf") << QStringLiteral("Invoice 2291.pdf") << int(FileIcon::Kind::document);
    // With no extension to go by, the kind falls back to document.
    QTest::newRow("no known type") << QStringLiteral("README") << int(FileIcon::Kind::document);
}

void tst_KeepListModel::kindSymbols() {
    QFETCH(QString, name);
    QFETCH(int, kind);
    QTemporaryDir desktop;
    QVERIFY(QDir(desktop.path()).mkdir(QStringLiteral("Photos")));
    KeepListModel model;
    model.update(desktop.path(), {name}, {});
    // SymbolRole carries the kind as an int, which is why the data column is an int as well.
    QCOMPARE(model.index(0).data(KeepListModel::SymbolRole).toInt(), kind);
}

void tst_KeepListModel::iconsComeFromAnInstalledThemeByType() {
    // The set-up script installs a common icon theme; with no desktop naming one, the
    // program finds it, and each type shows its own icon rather than one for all.
    const QString theme = IconTheme::useCommonWhereNoneIsNamed();
    QVERIFY2(!theme.isEmpty() && theme != QLatin1String("hicolor"), "no icon theme found");
    QTemporaryDir desktop;
    QVERIFY(QDir(desktop.path()).mkdir(QStringLiteral("Photos")));
    const QStringList items{QStringLiteral("Photos"), QStringLiteral("holiday.jpg"),
                            QStringLiteral("song.mp3"), QStringLiteral("notes.txt"),
                            QStringLiteral("clip.mp4")};
    KeepListModel model;
    model.update(desktop.path(), items, {});
    // Collects the theme names of the icons. Being a set, it keeps a shared icon once, so one
    // common icon for all five items would leave a size of 1 instead of 5.
    QSet<QString> shown;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QIcon icon = model.index(row).data(KeepListModel::IconRole).value<QIcon>();
        // Checked before the name is stored, so that a missing icon is reported with its item and
        // theme rather than as a wrong count.
        QVERIFY2(!icon.isNull(), qPrintable(items[row] + QStringLiteral(": no icon from ") + theme));
        shown.insert(icon.name());
    }
    QCOMPARE(shown.size(), items.size());
}

SORVANEL_TEST_MAIN(tst_KeepListModel)
#include "tst_KeepListModel.moc"
