#include "../model/ModelFixture.h"
#include "KeepListRow.h"
#include "KeepListView.h"
#include "TestSupport.h"

#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include <QWheelEvent>

class tst_KeepListView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ModelFixture::initProcess(); }
    void heightFollowsTheListUpToItsMaximum_data();
    void heightFollowsTheListUpToItsMaximum();
    void rowsFollowTheDesktopAndTheKeepList();
    void aCappedListScrollsWithTheWheel();
    void pressingARowFlipsItsKeep();
    void contextMenuOffersTheOtherChoiceAndReveal_data();
    void contextMenuOffersTheOtherChoiceAndReveal();

private:
    // A model whose desktop holds `names`, listed.
    AppModel& modelWith(ModelFixture& fixture, const QStringList& names) {
        for (const QString& name : names)
            TestSupport::writeFile(fixture.onDesktop(name), "x");
        AppModel& model = fixture.createModel();
        model.refreshDesktop();
        fixture.settle();
        return model;
    }
};

void tst_KeepListView::heightFollowsTheListUpToItsMaximum_data() {
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("maxHeight");
    QTest::addColumn<int>("height");
    QTest::newRow("3 items show whole") << 3 << 168 << 95;
    QTest::newRow("10 items in the settings are capped") << 10 << 168 << 168;
    QTest::newRow("10 items in the panel are capped higher") << 10 << 196 << 196;
    QTest::newRow("6 items fit the panel") << 6 << 196 << 182;
}

void tst_KeepListView::heightFollowsTheListUpToItsMaximum() {
    QFETCH(int, items);
    QFETCH(int, maxHeight);
    QFETCH(int, height);
    QStringList names;
    for (int i = 1; i <= items; ++i)
        names.append(QStringLiteral("item %1.txt").arg(i));
    ModelFixture fixture;
    KeepListView view(modelWith(fixture, names), maxHeight);
    QCOMPARE(view.rows().size(), items);
    QCOMPARE(view.height(), height);
}

void tst_KeepListView::rowsFollowTheDesktopAndTheKeepList() {
    ModelFixture fixture;
    AppModel& model = modelWith(fixture, {QStringLiteral("b.txt"), QStringLiteral("a.txt")});
    KeepListView view(model, 168);
    KeepListRow* first = view.rows().value(0);
    QCOMPARE(first->name(), QStringLiteral("a.txt"));
    QVERIFY(!first->kept());

    model.setKept(QStringLiteral("a.txt"), true);
    TestSupport::writeFile(fixture.onDesktop(QStringLiteral("c.txt")), "x");
    model.refreshDesktop();
    fixture.settle();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(view.rows().size(), 3);
    QVERIFY2(view.rows().value(0) == first, "a row that stays keeps its widget");
    QVERIFY(first->kept());

    QFile::remove(fixture.onDesktop(QStringLiteral("a.txt")));
    QFile::remove(fixture.onDesktop(QStringLiteral("b.txt")));
    QFile::remove(fixture.onDesktop(QStringLiteral("c.txt")));
    model.refreshDesktop();
    fixture.settle();
    QCoreApplication::sendPostedEvents();
    QVERIFY(view.rows().isEmpty());
    QVERIFY2(view.findChild<QLabel*>()->isVisibleTo(&view), "an empty desktop says so");
}

void tst_KeepListView::aCappedListScrollsWithTheWheel() {
    QStringList names;
    for (int i = 1; i <= 10; ++i)
        names.append(QStringLiteral("item %1.txt").arg(i));
    ModelFixture fixture;
    KeepListView view(modelWith(fixture, names), 168);
    view.resize(400, view.height());
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    QCoreApplication::sendPostedEvents();
    auto* scroll = view.findChild<QScrollArea*>();
    QVERIFY2(!scroll->verticalScrollBar()->isVisible(), "no scroll bar is shown");
    const QPointF at(100, 80);
    QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(scroll->viewport(), &wheel);
    QVERIFY2(scroll->verticalScrollBar()->value() > 0, "the wheel scrolls the list");
}

void tst_KeepListView::pressingARowFlipsItsKeep() {
    ModelFixture fixture;
    AppModel& model = modelWith(fixture, {QStringLiteral("notes.txt")});
    KeepListView view(model, 168);
    view.resize(400, view.height());
    KeepListRow* row = view.rows().value(0);
    row->click();
    QCOMPARE(model.keepNames(), QStringList{QStringLiteral("notes.txt")});
    QCoreApplication::sendPostedEvents();
    row->click();
    QCOMPARE(model.keepNames(), QStringList());
}

void tst_KeepListView::contextMenuOffersTheOtherChoiceAndReveal_data() {
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("first");
    QTest::newRow("kept") << true << QStringLiteral("Let Sorvanel tidy this");
    QTest::newRow("not kept") << false << QStringLiteral("Keep on desktop");
}

void tst_KeepListView::contextMenuOffersTheOtherChoiceAndReveal() {
    QFETCH(bool, kept);
    QFETCH(QString, first);
    ModelFixture fixture;
    AppModel& model = modelWith(fixture, {QStringLiteral("Report.pdf")});
    if (kept)
        model.setKept(QStringLiteral("Report.pdf"), true);
    KeepListView view(model, 168);
    std::unique_ptr<QMenu> menu(view.rows().value(0)->buildMenu());
    const QList<QAction*> actions = menu->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0]->text(), first);
    QCOMPARE(actions[1]->text(), QStringLiteral("Show in Finder"));

    actions[0]->trigger();
    QCOMPARE(model.keepNames().contains(QStringLiteral("Report.pdf")), !kept);
}

QTEST_MAIN(tst_KeepListView)
#include "tst_KeepListView.moc"
