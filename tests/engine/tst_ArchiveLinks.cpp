// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"
#include "Tidier.h"
#include "TreeCopy.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <memory>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using TestSupport::exists;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

// The folder a test swaps for a symbolic link, and when.
enum class Component { kind, dated, root, desktop };
// For an archive folder, `before` swaps it ahead of the run; for the desktop it swaps at the hook
// of the first move. `between` swaps at the hook of move `swapAtMove`.
enum class When { before, between };

// The expected counts are this number or 0, so a run that handles just some of the items fails the
// test.
constexpr int itemCount = 10;
constexpr int swapAtMove = 4; // three items have moved by then

// Two digits with a leading zero, f01.txt to f10.txt, so that sorting by text gives the same order
// as counting.
QString itemName(int i) {
    return QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0'));
}

// Regular files named like the items below `folder`, symbolic links never followed.
QStringList itemsBelow(const QString& folder) {
    // A name found in two folders is listed twice; verifyNothingLeaked() relies on that to notice
    // duplicates.
    QStringList found;
    std::error_code error;
    // With an error code the iterator does not throw: a folder that cannot be opened gives an
    // empty list, and a failed step ends the walk. The caller then sees too few names.
    for (auto it =
             std::filesystem::recursive_directory_iterator(QFile::encodeName(folder).toStdString(), error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // The leading "f" keeps `keep.txt` out of the count. It would also let in the `.outside`
        // files of undo(), which is why that test removes them before it counts.
        if (it->is_regular_file() && !it->is_symlink() && it->path().filename().string().starts_with("f"))
            found.append(QString::fromStdString(it->path().filename().string()));
    }
    // Directory order is unspecified, and the lists are compared entry by entry.
    found.sort();
    return found;
}

} // namespace

// QTest columns and QFETCH carry values in a QVariant, which needs the enums to be known as
// metatypes.
Q_DECLARE_METATYPE(Component)
Q_DECLARE_METATYPE(When)

// A tidy and an undo move items only through the folders they opened: an archive folder
// or the desktop replaced by a link, before the run or between two moves, never sends an
// item through the link, on one file system or across two.
class ArchiveLinksTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_disk;
    // Stays null unless the row runs across file systems; verifyNothingLeaked() tests for that.
    std::unique_ptr<QTemporaryDir> m_shm;
    QString m_desktop;
    QString m_archive;
    QString m_outside; // where the links lead; beside the archive
    QString m_decoy;   // a folder of other files, where a swapped desktop leads

    static QDateTime december3() {
        return QDateTime(QDate(2026, 12, 3), QTime(10, 30), QTimeZone::systemTimeZone());
    }
    // The folder the run is expected to fill on december3(). options() leaves the grouping at its
    // default, so the comparisons hold as long as that default is the day.
    QString dayFolder() const {
        return m_archive + QLatin1Char('/') + Tidier::path(december3(), Grouping::day);
    }

    TidyOptions options() const {
        TidyOptions o;
        o.source = m_desktop;
        o.archiveRoot = m_archive;
        // Sorting by kind adds the `Documents` level below the dated folder, the one
        // Component::kind swaps.
        o.sortByKind = true;
        return o;
    }

    void setUp(bool across) {
        m_disk = std::make_unique<QTemporaryDir>();
        QVERIFY(m_disk->isValid());
        QString archiveBase = m_disk->path();
        if (across) {
            m_shm = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/sorvanel-links-XXXXXX"));
            QVERIFY(m_shm->isValid());
            // Different paths do not prove different file systems. On equal devices an "across"
            // row would merely repeat its "same" row, so it is skipped.
            if (TestSupport::deviceOf(m_shm->path()) == TestSupport::deviceOf(m_disk->path()))
                QSKIP("/dev/shm is on the same file system as the temporary folder here");
            archiveBase = m_shm->path();
        }
        m_desktop = m_disk->filePath(QStringLiteral("Desktop"));
        m_decoy = m_disk->filePath(QStringLiteral("Decoy"));
        // The archive and the folder its links lead to share a file system, so a plain rename
        // through such a link would work and be noticed. The desktop and the decoy stay together
        // on the disk in the same way.
        m_archive = archiveBase + QStringLiteral("/Archive");
        m_outside = archiveBase + QStringLiteral("/Outside");
        for (int i = 1; i <= itemCount; ++i) {
            // Both folders hold the same names; the content alone tells a desktop item from a
            // decoy.
            QVERIFY(writeFile(m_desktop + QLatin1Char('/') + itemName(i), "desktop"));
            QVERIFY(writeFile(m_decoy + QLatin1Char('/') + itemName(i), "decoy"));
        }
        QVERIFY(writeFile(m_outside + QStringLiteral("/keep.txt"), "outside"));
    }

    // Puts the folder aside (it stays whole) and a link in its place.
    void swap(Component component) {
        // The places are nested: root holds dated, dated holds kind. Swapping an outer one
        // therefore takes the inner ones along under the "-away" name.
        const QString place = component == Component::kind    ? dayFolder() + QStringLiteral("/Documents")
                              : component == Component::dated ? dayFolder()
                              : component == Component::root  ? m_archive
                                                              : m_desktop;
        // The decoy offers files with the names a run looks for on the desktop, so following that
        // link would take or overwrite them. The archive links lead to a folder with one known
        // file, where an addition stands out.
        const QString target = component == Component::desktop ? m_decoy : m_outside;
        // The rename frees the name for the link. A directory descriptor opened earlier still
        // refers to the renamed folder, whereas a lookup by path now meets the link; the tests
        // rest on this difference.
        QVERIFY(::rename(QFile::encodeName(place).constData(),
                         QFile::encodeName(place + u"-away"_s).constData()) == 0);
        QVERIFY(QFile::link(target, place));
    }

    // Nothing reached the link's folders, and each item is still there exactly once.
    void verifyNothingLeaked() {
        // Hidden and System are included so that dot files and dangling links count as leaks too,
        // such as a leftover of a copy under a temporary name.
        QCOMPARE(
            QDir(m_outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
            QStringList{QStringLiteral("keep.txt")});
        QCOMPARE(readFile(m_outside + QStringLiteral("/keep.txt")), QByteArray("outside"));
        // The number shows files added or taken, the contents below show files overwritten.
        QCOMPARE(itemsBelow(m_decoy).size(), itemCount);
        for (int i = 1; i <= itemCount; ++i)
            QCOMPARE(readFile(m_decoy + QLatin1Char('/') + itemName(i)), QByteArray("decoy"));
        // The search starts at the temporary folders themselves, because swapped folders live on
        // beside their old place as "-away" and may hold items.
        QStringList everywhere =
            itemsBelow(m_disk->path()) + (m_shm ? itemsBelow(m_shm->path()) : QStringList());
        // removeOne() drops a single entry per name. With f01.txt in the decoy and in the archive,
        // the list has it twice and keeps one; a lost item would leave none, a doubled one would
        // leave two.
        for (int i = 1; i <= itemCount; ++i)
            everywhere.removeOne(itemName(i)); // the decoy's
        everywhere.sort();
        QStringList expected;
        for (int i = 1; i <= itemCount; ++i)
            expected.append(itemName(i));
        QCOMPARE(everywhere, expected);
    }

    // Arms the hook so that the swap happens just before move number `move`, counted from 1. The
    // test for equality makes it happen once, although the hook goes on being called.
    void swapAt(int move, Component component) {
        // The counter is shared with the hook because it has to outlive this function.
        auto calls = std::make_shared<int>(0);
        TreeCopy::TestHooks::setBeforeMove([this, calls, move, component](int, const char*) {
            if (++*calls == move)
                swap(component);
        });
    }

private Q_SLOTS:
    void cleanup() {
        // The hook holds `this` and would swap folders during a later row, so it goes before the
        // temporary folders do. QtTest calls cleanup() after failed and skipped rows as well.
        TreeCopy::TestHooks::setBeforeMove({});
        m_disk.reset();
        m_shm.reset();
    }

    void tidy_data() {
        QTest::addColumn<Component>("component");
        QTest::addColumn<When>("when");
        QTest::addColumn<bool>("across");
        QTest::addColumn<int>("moved");
        QTest::addColumn<QString>("into"); // every moved item's folder, below the dated folder
        for (const bool across : {false, true}) {
            const char* fs = across ? "across" : "same";
            // A link in place of the kind folder is passed over: the items go to a new folder with
            // the next free name, `Documents 2`.
            QTest::addRow("kind folder before, %s", fs)
                << Component::kind << When::before << across << itemCount << QStringLiteral("/Documents 2");
            // For the dated folder and the root there is no such way round: nothing moves and all
            // ten items are reported as failures.
            QTest::addRow("dated folder before, %s", fs)
                << Component::dated << When::before << across << 0 << QString();
            QTest::addRow("archive root before, %s", fs)
                << Component::root << When::before << across << 0 << QString();
            // The desktop is listed through the descriptor the moves use; "before" is after
            // the listing, before the first move.
            QTest::addRow("desktop before, %s", fs)
                << Component::desktop << When::before << across << itemCount << QStringLiteral("/Documents");
            // In the "between" rows the folders are already open, so the remaining moves still
            // reach the folder that was put aside. The results keep naming the path as it was
            // before the swap, hence plain `Documents`.
            QTest::addRow("kind folder between, %s", fs)
                << Component::kind << When::between << across << itemCount << QStringLiteral("/Documents");
            QTest::addRow("dated folder between, %s", fs)
                << Component::dated << When::between << across << itemCount << QStringLiteral("/Documents");
            QTest::addRow("archive root between, %s", fs)
                << Component::root << When::between << across << itemCount << QStringLiteral("/Documents");
            QTest::addRow("desktop between, %s", fs)
                << Component::desktop << When::between << across << itemCount << QStringLiteral("/Documents");
        }
    }
    void tidy() {
        QFETCH(Component, component);
        QFETCH(When, when);
        QFETCH(bool, across);
        QFETCH(int, moved);
        QFETCH(QString, into);
        setUp(across);
        // An archive folder has to exist before it can be renamed, and no run has made it yet. The
        // desktop exists since setUp(), but has to be swapped after it was listed, so it takes the
        // hook with move 1.
        if (when == When::before && component != Component::desktop) {
            QVERIFY(QDir().mkpath(dayFolder() + QStringLiteral("/Documents")));
            swap(component);
        } else {
            swapAt(when == When::before ? 1 : swapAtMove, component);
        }
        // One warning is expected for each refused item: 10 - 0 = 10 in the refused rows, none
        // where everything moves. QtTest fails the test when an announced message does not arrive.
        for (int i = 0; i < itemCount - moved; ++i)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral(
                                     "^Sorvanel: could not move f\\d+\\.txt: the archive folder .+ "
                                     "is a symbolic link$")));
        const TidyResult result = Tidier::run(options(), false, december3());
        QCOMPARE(result.moves.size(), moved);
        QCOMPARE(result.failures.size(), itemCount - moved);
        // section(0, -2) cuts off the file name, so `.../Documents/f01.txt` is compared as
        // `.../Documents`. Without moves there is nothing to compare.
        for (const Move& move : result.moves)
            QCOMPARE(move.to.section(QLatin1Char('/'), 0, -2), dayFolder() + into);
        verifyNothingLeaked();
    }

    // With a link in place from the start, the undo gives up on all ten items; once its folders
    // are open, a swap no longer stops it and all ten return.
    void undo_data() {
        QTest::addColumn<Component>("component");
        QTest::addColumn<When>("when");
        QTest::addColumn<bool>("across");
        QTest::addColumn<int>("restored");
        for (const bool across : {false, true}) {
            const char* fs = across ? "across" : "same";
            QTest::addRow("kind folder before, %s", fs) << Component::kind << When::before << across << 0;
            QTest::addRow("dated folder before, %s", fs) << Component::dated << When::before << across << 0;
            QTest::addRow("archive root before, %s", fs) << Component::root << When::before << across << 0;
            QTest::addRow("kind folder between, %s", fs)
                << Component::kind << When::between << across << itemCount;
            QTest::addRow("dated folder between, %s", fs)
                << Component::dated << When::between << across << itemCount;
            QTest::addRow("archive root between, %s", fs)
                << Component::root << When::between << across << itemCount;
            QTest::addRow("desktop between, %s", fs)
                << Component::desktop << When::between << across << itemCount;
        }
    }
    void undo() {
        QFETCH(Component, component);
        QFETCH(When, when);
        QFETCH(bool, across);
        QFETCH(int, restored);
        setUp(across);
        const TidyResult result = Tidier::run(options(), false, december3());
        // The undo needs a complete tidy to start from, or its counts would not add up to ten.
        // That tidy has also made the folders swap() renames, so no mkpath is needed here.
        QCOMPARE(result.moves.size(), itemCount);
        // Items of the same names where the links lead: an undo through a link would take them.
        for (int i = 1; i <= itemCount; ++i)
            QVERIFY(writeFile(m_outside + QLatin1Char('/') + itemName(i) + u".outside"_s, "outside"));
        if (when == When::before)
            swap(component);
        else
            swapAt(swapAtMove, component);
        const Tidier::UndoCounts counts = Tidier::undo(result);
        QCOMPARE(counts, (Tidier::UndoCounts{restored, itemCount - restored}));
        // The removal succeeds just when the file is still in place, so it also checks that the
        // undo left these alone. It has to come before verifyNothingLeaked(), which accepts
        // nothing but `keep.txt` here.
        for (int i = 1; i <= itemCount; ++i)
            QVERIFY(QFile::remove(m_outside + QLatin1Char('/') + itemName(i) + u".outside"_s));
        verifyNothingLeaked();
        // After a desktop swap this path leads to the decoy, while the items went back to
        // `Desktop-away`; verifyNothingLeaked() has already counted them there.
        if (component != Component::desktop) {
            for (int i = 1; restored && i <= itemCount; ++i)
                QCOMPARE(readFile(m_desktop + QLatin1Char('/') + itemName(i)), QByteArray("desktop"));
        }
    }

    // An archive folder this run did not make takes the user's items only when it is the
    // user's own and others cannot change it.
    void foreignFolder_data() {
        QTest::addColumn<bool>("otherOwner");
        QTest::addColumn<int>("mode");
        // Ownership is reported ahead of the mode: the folder of another user with mode 0777 meets
        // both conditions, yet the first reason is expected.
        QTest::addColumn<QString>("reason"); // empty: the items move
        QTest::newRow("another user's, open to all")
            << true << 0777 << QStringLiteral("belongs to another user");
        QTest::newRow("another user's, closed") << true << 0755 << QStringLiteral("belongs to another user");
        QTest::newRow("own, writable by all")
            << false << 0777 << QStringLiteral("can be changed by other users");
        // Write permission for the group is accepted (0775), for everyone it is not (0777).
        QTest::newRow("own, writable by its own group") << false << 0775 << QString();
    }
    void foreignFolder() {
        QFETCH(bool, otherOwner);
        QFETCH(int, mode);
        QFETCH(QString, reason);
        setUp(false);
        QVERIFY(QDir().mkpath(dayFolder()));
        const QByteArray dated = QFile::encodeName(dayFolder());
        if (otherOwner) {
            // The process id keeps two test runs at the same time from asking for the same user
            // name.
            const QString user = QStringLiteral("sorvanel-t%1").arg(::getpid());
            // -M makes no home folder and -N no group of the user's own, so userdel has less to
            // clear up. A missing program also gives a result other than 0 and skips the row.
            if (QProcess::execute(QStringLiteral("useradd"),
                                  {QStringLiteral("-M"), QStringLiteral("-N"), user}) != 0)
                QSKIP("a second user cannot be made here (useradd refused)");
            // Set up after useradd succeeded, so that just a user made here is removed, also when
            // a check below leaves the function early.
            const auto removeUser =
                qScopeGuard([&] { QProcess::execute(QStringLiteral("userdel"), {user}); });
            const passwd* other = ::getpwnam(QFile::encodeName(user).constData());
            QVERIFY(other && ::chown(dated.constData(), other->pw_uid, other->pw_gid) == 0);
        } else {
            // A new folder can inherit its group from its parent; the group row needs the user's
            // own.
            QVERIFY(::chown(dated.constData(), ::geteuid(), ::getegid()) == 0);
        }
        // chmod ignores the umask, which would have taken bits from 0777 if the mode were given at
        // creation. It follows chown, which may clear mode bits.
        QVERIFY(::chmod(dated.constData(), mode_t(mode)) == 0);
        if (!reason.isEmpty()) {
            for (int i = 0; i < itemCount; ++i)
                QTest::ignoreMessage(
                    QtWarningMsg,
                    QRegularExpression(QStringLiteral("^Sorvanel: could not move f\\d+\\.txt: the "
                                                      "archive folder .+ %1$")
                                           .arg(reason)));
        }
        const TidyResult result = Tidier::run(options(), false, december3());
        QCOMPARE(result.moves.size(), reason.isEmpty() ? itemCount : 0);
        // All or nothing: a refused folder must leave the ten items on the desktop, not just
        // report that they did not move.
        QCOMPARE(itemsBelow(m_desktop).size(), reason.isEmpty() ? 0 : itemCount);
    }
};

SORVANEL_TEST_GUILESS_MAIN(ArchiveLinksTest)
#include "tst_ArchiveLinks.moc"
