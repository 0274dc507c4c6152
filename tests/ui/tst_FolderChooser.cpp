// SPDX-License-Identifier: GPL-3.0-or-later
#include "../model/ModelFixture.h"
#include "FolderDialogChooser.h"

#include <QApplication>
#include <QFileDialog>
#include <QTest>

namespace {

// Both texts must match, letter for letter, what the model hands to the chooser, since answers()
// compares them with the dialog's title and button.
const QString Message = QStringLiteral("Choose where Sorvanel puts the things it clears off your desktop.");
const QString UseFolder = QStringLiteral("Use Folder");

} // namespace

// Tests the dialog's set-up by itself, then the way from the model through the chooser and back
// into the settings. No dialog is run: a callback takes the user's place and returns the result
// code.
class TestFolderChooser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ModelFixture::initProcess(); }

    void dialogAsksForAFolderOnly() {
        QTemporaryDir start;
        const auto dialog = FolderDialogChooser::makeDialog(start.path(), Message, UseFolder);
        QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
        QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
        QVERIFY2(!dialog->testOption(QFileDialog::ReadOnly), "new folders can be made");
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(dialog->labelText(QFileDialog::Accept), UseFolder);
        QCOMPARE(dialog->windowTitle(), Message);
        QCOMPARE(dialog->directory().absolutePath(), QDir(start.path()).absolutePath());
    }

    void answers_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("pick");
        QTest::addColumn<bool>("expectChosen");
        QTest::newRow("confirmed with a folder picked") << int(QDialog::Accepted) << true << true;
        QTest::newRow("confirmed on the folder it opened in") << int(QDialog::Accepted) << false << true;
        // A folder is picked here as well, so the test shows that cancelling discards a pick
        // already made.
        QTest::newRow("cancelled") << int(QDialog::Rejected) << true << false;
    }

    // The model asks; the dialog it gets is the configured one; what the user confirms
    // becomes the archive, and a cancel leaves it as it was.
    void answers() {
        QFETCH(int, result);
        QFETCH(bool, pick);
        QFETCH(bool, expectChosen);
        ModelFixture fixture;
        AppModel& model = fixture.createModel();
        const QString archive = fixture.archive();
        // The archive and the folder to pick are both made on disk first, so the dialog has real
        // folders to open in and to select.
        QDir().mkpath(archive);
        model.settings().setArchivePath(archive);
        const QString picked = fixture.dir.filePath(QStringLiteral("Elsewhere"));
        QDir().mkpath(picked);

        QString shownTitle;
        QString shownButton;
        QString shownFolder;
        // The callback gets the dialog after it has been configured, notes what the user would
        // see, and picks a folder if the row says so. Its return value plays the part of the
        // dialog's result.
        FolderDialogChooser chooser([&](QFileDialog& dialog) {
            shownTitle = dialog.windowTitle();
            shownButton = dialog.labelText(QFileDialog::Accept);
            shownFolder = dialog.directory().absolutePath();
            if (pick)
                dialog.selectFile(picked);
            return result;
        });
        model.setFolderChooser(&chooser);
        model.chooseArchiveFolder();

        QCOMPARE(shownTitle, Message);
        QCOMPARE(shownButton, UseFolder);
        QCOMPARE(shownFolder, QDir(fixture.dir.path()).absolutePath()); // the archive's parent
        // A cancel keeps the old archive, a pick gives the picked folder, and confirming without a
        // pick gives the folder the dialog opened in, which is the archive's parent.
        const QString expected = !expectChosen ? archive : pick ? picked : fixture.dir.path();
        QCOMPARE(QDir(model.settings().archivePath()).absolutePath(), QDir(expected).absolutePath());
    }

    void cancelReturnsNothing() {
        QTemporaryDir start;
        FolderDialogChooser chooser([](QFileDialog&) { return int(QDialog::Rejected); });
        // The result tests false after a cancel, which lets a caller tell it from a chosen folder.
        QVERIFY(!chooser.chooseFolder(start.path(), Message, UseFolder));
    }
};

SORVANEL_TEST_MAIN(TestFolderChooser)
#include "tst_FolderChooser.moc"
