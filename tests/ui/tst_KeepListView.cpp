// SPDX-License-Identifier: GPL-3.0-or-later
#include "../model/ModelFixture.h"
#include "IconTheme.h"
#include "KeepListDelegate.h"
#include "KeepListModel.h"
#include "KeepListView.h"
#include "SchemePalette.h"
#include "TestSupport.h"
#include "Theme.h"

#include <QIdentityProxyModel>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <QWheelEvent>

#include <cmath>

namespace {

// Counts what the list asks its model for the icons, and of which rows.
class IconRequests : public QIdentityProxyModel {
public:
    // Notes the row when the icon role is asked for, then answers like the source model. An
    // identity proxy keeps row numbers, so what is recorded here matches the rows of the
    // KeepListModel behind it.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == KeepListModel::IconRole)
            rows.append(index.row());
        return QIdentityProxyModel::data(index, role);
    }
    // Mutable because data() is const. It holds one entry per request, so a row asked for twice
    // appears twice and its size is the number of requests, not of distinct rows.
    mutable QList<int> rows;
};

// Every listing done and delivered, and the views caught up. A listing can start another
// that is over before the fixture looks, its result still on the way: a few more passes.
void catchUp(ModelFixture& fixture) {
    // settle() comes first, because the passes below only deliver events that are already posted;
    // they do not wait for work still running.
    fixture.settle();
    for (int pass = 0; pass < 10; ++pass)
        QCoreApplication::sendPostedEvents();
}

// Laid out and painted as on screen, without showing a window.
void showOffScreen(KeepListView& view) {
    // Only the width is chosen here. The height is the one the view gave itself, which the height
    // tests go on to check.
    view.resize(400, view.height());
    // This has to be set before show(), or a real window would be mapped.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    // Delivers what showing has posted, layout requests among them, so that geometry read
    // afterwards is final.
    QCoreApplication::sendPostedEvents();
}

// Reads the view's own list model and not the settings, so it tells what the rows show. That can
// lag behind the settings until posted events are delivered or while the view is hidden.
bool keptAt(const KeepListView& view, int row) {
    return view.listModel()->index(row).data(KeepListModel::KeptRole).toInt() == Qt::Checked;
}

// A point in the list's viewport on `row`: on its mark, or on its name.
QPoint pointOn(const KeepListView& view, int row, bool mark) {
    // The index comes from the model attached to the list, as visualRect() only accepts indexes of
    // that model. The rectangle is in viewport coordinates, which is also what mouse events sent
    // to the viewport need.
    const QRect cell = view.listView()->visualRect(view.listView()->model()->index(row, 0));
    // The name point lies 40 pixels in from the right edge of the row, well away from the mark at
    // its left.
    return mark ? KeepListDelegate::markRect(cell).center().toPoint()
                : QPoint(cell.right() - 40, cell.center().y());
}

} // namespace

// Drives a KeepListView against a real AppModel whose desktop is a folder of the fixture. Each
// test makes its own fixture first and its view second, so the view is destroyed before the model
// it refers to.
class tst_KeepListView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ModelFixture::initProcess(); }
    void heightFollowsTheListUpToItsMaximum_data();
    void heightFollowsTheListUpToItsMaximum();
    void rowsFollowTheDesktopAndTheKeepList();
    void changesWhileHiddenWaitUntilItShows();
    void aCappedListScrollsWithTheWheelAndTheKeys_data();
    void aCappedListScrollsWithTheWheelAndTheKeys();
    void pressingARowFlipsItsKeep_data();
    void pressingARowFlipsItsKeep();
    void keyboardMovesACurrentRowAndSpaceTicksIt();
    void contextMenuOffersTheOtherChoiceAndReveal_data();
    void contextMenuOffersTheOtherChoiceAndReveal();
    void rightClickOpensTheMenuOfTheRowUnderIt();
    void aLargeDesktopIsDrawnNotBuilt();
    void iconsStandOutFromTheirRows_data();
    void iconsStandOutFromTheirRows();

private:
    // "item 01.txt" and on; ten are more than a list of 168 shows.
    static QStringList numbered(int count) {
        // Numbers are padded to two digits so that sorting by name gives counting order: "item
        // 02.txt" comes before "item 10.txt".
        QStringList names;
        for (int i = 1; i <= count; ++i)
            names.append(QStringLiteral("item %1.txt").arg(i, 2, 10, QLatin1Char('0')));
        return names;
    }

    // A model whose desktop holds `names`, listed.
    AppModel& modelWith(ModelFixture& fixture, const QStringList& names) {
        // The files are written before the refresh, so a single listing finds them all. The model
        // belongs to the fixture, and the reference returned is good only as long as the fixture
        // lives.
        for (const QString& name : names)
            TestSupport::writeFile(fixture.onDesktop(name), "x");
        AppModel& model = fixture.createModel();
        // The listing runs in the background, so settle() must follow before a caller may count on
        // the items.
        model.refreshDesktop();
        fixture.settle();
        return model;
    }
};

void tst_KeepListView::heightFollowsTheListUpToItsMaximum_data() {
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("maxHeight");
    QTest::addColumn<int>("height");
    // The uncapped heights fit 29 per row plus 8: 3 * 29 + 8 = 95 here and 6 * 29 + 8 = 182 below.
    // Ten rows would need 298, which is over both maximums, so the maximum itself is expected.
    QTest::newRow("3 items show whole") << 3 << 168 << 95;
    QTest::newRow("10 items in the settings are capped") << 10 << 168 << 168;
    QTest::newRow("10 items in the panel are capped higher") << 10 << 196 << 196;
    QTest::newRow("6 items fit the panel") << 6 << 196 << 182;
}

void tst_KeepListView::heightFollowsTheListUpToItsMaximum() {
    QFETCH(int, items);
    QFETCH(int, maxHeight);
    QFETCH(int, height);
    ModelFixture fixture;
    KeepListView view(modelWith(fixture, numbered(items)), maxHeight);
    // Checked before showing because a hidden view has no rows yet; the height must come from the
    // number of items on the desktop, not from the rows.
    QVERIFY2(view.height() == height, "the height is right before the list first shows");
    showOffScreen(view);
    QCOMPARE(view.listModel()->rowCount(), items);
    QCOMPARE(view.height(), height);
}

void tst_KeepListView::rowsFollowTheDesktopAndTheKeepList() {
    ModelFixture fixture;
    // Written as b, then a, so that finding a.txt at row 0 below proves the list sorts and does
    // not keep the order given.
    AppModel& model = modelWith(fixture, {QStringLiteral("b.txt"), QStringLiteral("a.txt")});
    KeepListView view(model, 168);
    showOffScreen(view);
    const KeepListModel* rows = view.listModel();
    QCOMPARE(rows->name(0), QStringLiteral("a.txt"));
    QVERIFY(!keptAt(view, 0));
    // A persistent index follows its row through insertions and becomes invalid on a model reset,
    // so it shows whether the model was updated in place.
    const QPersistentModelIndex first = rows->index(0);

    QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
    // Two changes of different kinds, a new tick and a new file, are made before the views catch
    // up, so both have to be merged into the existing rows.
    model.setKept(QStringLiteral("a.txt"), true);
    TestSupport::writeFile(fixture.onDesktop(QStringLiteral("c.txt")));
    model.refreshDesktop();
    catchUp(fixture);
    QCOMPARE(rows->rowCount(), 3);
    QCOMPARE(resets.size(), 0);
    QVERIFY2(first.isValid() && first.row() == 0, "a row that stays keeps its place");
    QVERIFY(keptAt(view, 0));
    // Three rows need less than 168, so this is the full height of three rows and not the cap.
    QCOMPARE(view.height(), KeepListView::listHeight(3, 168));

    // All three files go before one refresh, which takes the list from three rows to none in a
    // single update.
    QFile::remove(fixture.onDesktop(QStringLiteral("a.txt")));
    QFile::remove(fixture.onDesktop(QStringLiteral("b.txt")));
    QFile::remove(fixture.onDesktop(QStringLiteral("c.txt")));
    model.refreshDesktop();
    catchUp(fixture);
    QCOMPARE(rows->rowCount(), 0);
    QVERIFY2(view.findChild<QLabel*>()->isVisibleTo(&view), "an empty desktop says so");
    QVERIFY(!view.listView()->isVisibleTo(&view));
}

void tst_KeepListView::changesWhileHiddenWaitUntilItShows() {
    ModelFixture fixture;
    AppModel& model = modelWith(fixture, {QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    KeepListView view(model, 196);
    // The model has already listed two files, yet the view holds no rows until it is first shown.
    QCOMPARE(view.listModel()->rowCount(), 0);
    showOffScreen(view);
    QCOMPARE(view.listModel()->rowCount(), 2);
    view.hide();

    // The spies are made after hide(), so the rows filled in by the first showing are not counted
    // and the totals below start from zero.
    QSignalSpy resets(view.listModel(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(view.listModel(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(view.listModel(), &QAbstractItemModel::dataChanged);
    TestSupport::writeFile(fixture.onDesktop(QStringLiteral("c.txt")));
    model.refreshDesktop();
    model.setKept(QStringLiteral("a.txt"), true);
    catchUp(fixture);
    // Even an explicit refresh() must leave the rows alone while the view is hidden.
    view.refresh();
    QCOMPARE(view.listModel()->rowCount(), 2);
    QVERIFY(!keptAt(view, 0));
    QCOMPARE(resets.size() + inserted.size() + changed.size(), 0);
    // The height does not wait like the rows do: it is already that of three items while the model
    // still holds two, so whatever lays out the view has the right size before it appears.
    QVERIFY2(view.height() == KeepListView::listHeight(3, 196), "the height follows while hidden");

    // No events are processed between show() and the checks, so the rows have to be brought up to
    // date during the call itself.
    view.show();
    QCOMPARE(view.listModel()->rowCount(), 3);
    QVERIFY(keptAt(view, 0));
    // One insertion and no reset: c.txt is added to the two rows kept from before, which are not
    // rebuilt.
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(resets.size(), 0);
}

void tst_KeepListView::aCappedListScrollsWithTheWheelAndTheKeys_data() {
    QTest::addColumn<int>("key");
    // 0 stands for the wheel; the key rows carry their Qt::Key value, which is never 0.
    QTest::newRow("the wheel") << 0;
    QTest::newRow("down") << int(Qt::Key_Down);
    QTest::newRow("page down") << int(Qt::Key_PageDown);
}

void tst_KeepListView::aCappedListScrollsWithTheWheelAndTheKeys() {
    QFETCH(int, key);
    ModelFixture fixture;
    KeepListView view(modelWith(fixture, numbered(10)), 168);
    showOffScreen(view);
    QListView* list = view.listView();
    // The list's own scroll bar stays hidden, but its value still holds the scroll position, and
    // that is what the test reads.
    QVERIFY2(!list->verticalScrollBar()->isVisible(), "no scroll bar is shown");
    QCOMPARE(list->verticalScrollBar()->value(), 0);
    if (key == 0) {
        const QPointF at(100, 80);
        // An angle delta of -120 is one notch of an ordinary wheel towards the user, which scrolls
        // down. The pixel delta is left empty, as with a mouse that has no fine scrolling.
        QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        // Sent to the viewport, because that is the widget under the pointer and where a scroll
        // area takes its wheel events from.
        QCoreApplication::sendEvent(list->viewport(), &wheel);
    } else {
        // The keys move the current row; the list follows once it passes the last row shown
        // (a first Page Down goes to the bottom of the page).
        const int presses = key == Qt::Key_Down ? 8 : 2;
        // At 29 a row, a height of 168 shows fewer than six rows, so eight presses of Down take
        // the current row past the last one shown.
        for (int i = 0; i < presses; ++i)
            QTest::keyClick(list, Qt::Key(key));
    }
    // Only movement is required, not a distance, since the wheel, Down and Page Down scroll by
    // different amounts.
    QVERIFY2(list->verticalScrollBar()->value() > 0, "the list scrolls");
}

void tst_KeepListView::pressingARowFlipsItsKeep_data() {
    QTest::addColumn<bool>("onMark");
    QTest::addColumn<int>("releasedOn");
    QTest::addColumn<QStringList>("keep");
    const QStringList todo{QStringLiteral("todo.txt")};
    QTest::newRow("on the mark") << true << 1 << todo;
    QTest::newRow("on the name") << false << 1 << todo;
    QTest::newRow("released on another row") << false << 0 << QStringList();
}

void tst_KeepListView::pressingARowFlipsItsKeep() {
    QFETCH(bool, onMark);
    QFETCH(int, releasedOn);
    QFETCH(QStringList, keep);
    ModelFixture fixture;
    AppModel& model = modelWith(fixture, {QStringLiteral("notes.txt"), QStringLiteral("todo.txt")});
    KeepListView view(model, 168);
    showOffScreen(view);
    QWidget* rows = view.listView()->viewport();
    // Press and release are sent apart so that the release can land on another row, which must
    // then flip neither of the two.
    QTest::mousePress(rows, Qt::LeftButton, {}, pointOn(view, 1, onMark));
    QTest::mouseRelease(rows, Qt::LeftButton, {}, pointOn(view, releasedOn, onMark));
    QCOMPARE(model.settings().keepNames(), keep);
    // The settings change at once, but the rows hear of it through a posted event, so it is
    // delivered before the mark is read.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(keptAt(view, 1), !keep.isEmpty());
    QTest::mouseClick(rows, Qt::LeftButton, {}, pointOn(view, 1, onMark));
    QCOMPARE(model.settings().keepNames().isEmpty(), !keep.isEmpty());
}

void tst_KeepListView::keyboardMovesACurrentRowAndSpaceTicksIt() {
    ModelFixture fixture;
    AppModel& model =
        modelWith(fixture, {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")});
    KeepListView view(model, 168);
    view.resize(400, view.height());
    // A real window is used here instead of showOffScreen(), because keyboard focus needs an
    // active window.
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    catchUp(fixture);
    QListView* list = view.listView();

    // Tab's focus draws the current row; a click's does not.
    list->clearFocus();
    // The focus is cleared before each setFocus(), as a widget that already has focus would get no
    // new focus event and so no new reason.
    list->setFocus(Qt::TabFocusReason);
    // Taking the focus makes the first row current when there was no current row, so the arrows
    // have somewhere to start.
    QCOMPARE(list->currentIndex().row(), 0);
    const QImage ringed = list->viewport()->grab().toImage();
    list->clearFocus();
    list->setFocus(Qt::MouseFocusReason);
    QCOMPARE(list->currentIndex().row(), 0);
    QVERIFY2(list->viewport()->grab().toImage() != ringed, "the ring is for the keyboard only");
    list->clearFocus();
    list->setFocus(Qt::TabFocusReason);
    // Comparing with the first picture shows that the ring comes back the same, so the difference
    // above was the ring and not a lasting change.
    QCOMPARE(list->viewport()->grab().toImage(), ringed);

    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    // Two presses from row 0 give row 2, which is c.txt.
    QCOMPARE(list->currentIndex().row(), 2);
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(model.settings().keepNames(), QStringList{QStringLiteral("c.txt")});
    QCoreApplication::sendPostedEvents();
    QVERIFY(keptAt(view, 2));
    // Ticking updates the row in place. A model reset would have lost the current row, and the
    // arrow keys would start over.
    QCOMPARE(list->currentIndex().row(), 2);

    // Up goes to b.txt, and Return ticks just as Space does. Both b.txt and c.txt are kept at this
    // point.
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    QVERIFY(keptAt(view, 1));
    QTest::keyClick(list, Qt::Key_Down);
    // Back on c.txt, Space takes its tick away, which leaves b.txt alone in the settings.
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(model.settings().keepNames(), QStringList{QStringLiteral("b.txt")});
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
    showOffScreen(view);
    // buildMenu() only builds the menu and does not open it, so its actions can be triggered
    // directly. The caller owns the result, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(view.buildMenu(view.listModel()->index(0)));
    const QList<QAction*> actions = menu->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0]->text(), first);
    QCOMPARE(actions[1]->text(), QStringLiteral("Show in Finder"));

    // The first action does the opposite of the present state: a kept file is released and one not
    // kept becomes kept.
    actions[0]->trigger();
    QCOMPARE(model.settings().keepNames().contains(QStringLiteral("Report.pdf")), !kept);
    // No file manager answers on the test's bus: the desktop folder opens instead.
    actions[1]->trigger();
    // The fallback comes after an attempt over the bus, so the result is awaited, for up to 30
    // seconds. The comparison also requires that nothing else was opened.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.opened, QStringList{ModelFixture::desktopFolder()}, 30000);
}

void tst_KeepListView::rightClickOpensTheMenuOfTheRowUnderIt() {
    ModelFixture fixture;
    AppModel& model = modelWith(fixture, {QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    // Only b.txt is kept, so the two rows must give different menus; a menu built for the wrong
    // row would show the wrong first text.
    model.setKept(QStringLiteral("b.txt"), true);
    KeepListView view(model, 168);
    showOffScreen(view);
    for (const int row : {1, 0}) {
        QWidget* rows = view.listView()->viewport();
        const QPoint at = pointOn(view, row, false);
        // Carries the position both within the viewport, which finds the row, and on the screen,
        // where the menu can open.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, rows->mapToGlobal(at));
        QCoreApplication::sendEvent(rows, &click);
        // sendEvent() returns while the menu is still up, so it can be found as the active popup.
        // A menu run with exec() would block here.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->actions().value(0)->text(),
                 row == 1 ? QStringLiteral("Let Sorvanel tidy this") : QStringLiteral("Keep on desktop"));
        menu->close();
        // Carries out pending deleteLater() calls now, as the test does not return to an event
        // loop between the two rows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void tst_KeepListView::aLargeDesktopIsDrawnNotBuilt() {
    // The count of widgets for two rows is the yardstick for 50000. It is taken in a scope of its
    // own, so the small fixture is gone before the large one is made.
    qsizetype fewRowsWidgets = 0;
    {
        ModelFixture fixture;
        KeepListView view(modelWith(fixture, {QStringLiteral("a.txt"), QStringLiteral("b.txt")}), 196);
        showOffScreen(view);
        fewRowsWidgets = view.findChildren<QWidget*>().size();
    }

    ModelFixture fixture;
    QStringList names;
    const QStringList extensions{QStringLiteral("txt"), QStringLiteral("pdf"), QStringLiteral("png")};
    // Five padded digits cover 0 to 49999 and the extensions take turns: "item 00000.txt", "item
    // 00001.pdf", "item 00002.png", then txt again.
    for (int i = 0; i < 50000; ++i)
        names.append(QStringLiteral("item %1.%2").arg(i, 5, 10, QLatin1Char('0')).arg(extensions[i % 3]));
    AppModel& model = modelWith(fixture, names);
    QCOMPARE(model.desktop().items().size(), 50000);
    KeepListView view(model, 196);
    showOffScreen(view);
    QCOMPARE(view.listModel()->rowCount(), 50000);
    // An equal count means no widget is made per row; the rows are painted by the delegate.
    QCOMPARE(view.findChildren<QWidget*>().size(), fewRowsWidgets);

    IconRequests requests;
    requests.setSourceModel(view.listModel());
    // Puts the counting proxy between the list and its model, so the record starts here and leaves
    // out the first showing. view.listModel() is still the original, which is why its lookups can
    // be read below.
    view.listView()->setModel(&requests);
    view.grab();
    // Rounded down, plus one for a row that is cut off at the bottom. With a step of 29, 196 / 29
    // gives 6, so 7 rows at most.
    const int onScreen = 196 / KeepListDelegate::rowStep + 1;
    QVERIFY2(!requests.rows.isEmpty(), "the rows on screen are drawn");
    // The bound is on requests, so it also fails if the rows on screen ask for their icons several
    // times over in one painting.
    QVERIFY2(requests.rows.size() <= onScreen, "only the rows on screen are drawn");
    QVERIFY(*std::max_element(requests.rows.cbegin(), requests.rows.cend()) < onScreen);
    // With three extensions among 50000 files, at most three lookups are allowed; the other rows
    // must reuse an icon already found.
    QVERIFY2(view.listModel()->iconLookups() <= extensions.size(), "icons are looked up per type of item");
}

void tst_KeepListView::iconsStandOutFromTheirRows_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Each row's icon, the theme's or the drawn one, has ink that stands out from the row it is
// on, kept (a row of its own fill) or not. The common theme's document icons are white
// sheets with pale grey lines: 1.3:1 on the light list.
void tst_KeepListView::iconsStandOutFromTheirRows() {
    QFETCH(bool, dark);
    const QString theme = IconTheme::useCommonWhereNoneIsNamed();
    // hicolor is the fallback that other icon themes inherit from and cannot be relied on for
    // document icons, so finding only that counts as having no theme.
    QVERIFY2(!theme.isEmpty() && theme != QLatin1String("hicolor"), "no icon theme found");
    ModelFixture fixture;
    // The folder is made before modelWith() runs its listing, so it is counted with the files:
    // five files and one folder, six rows.
    QVERIFY(QDir().mkdir(fixture.onDesktop(QStringLiteral("Photos"))));
    const QStringList files{QStringLiteral("holiday.jpg"), QStringLiteral("invoice.pdf"),
                            QStringLiteral("notes.txt"), QStringLiteral("report.odt"),
                            QStringLiteral("song.mp3")};
    AppModel& model = modelWith(fixture, files);
    model.setKept(QStringLiteral("notes.txt"), true);
    // Six rows need far less than 400, so the list does not scroll and each row lies inside the
    // picture.
    KeepListView view(model, 400);
    view.setPalette(SchemePalette::make(dark));
    showOffScreen(view);
    catchUp(fixture);
    const Theme colours{dark};
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and rendering with DrawChildren alone leaves out the
    // view's own background. The ground is therefore painted first, or the contrasts would be
    // measured against nothing meaningful.
    image.fill(Theme::over(colours.cardFill(), colours.ground()));
    view.render(&image, {}, {}, QWidget::DrawChildren);

    // Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted. The
    // weights add up to 1, so black gives 0 and white gives 1.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const QListView* list = view.listView();
    QCOMPARE(list->model()->rowCount(), files.size() + 1);
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        // visualRect() is relative to the viewport while the picture is of the whole view, so the
        // cell is moved by the viewport's offset.
        const QRect cell = list->visualRect(list->model()->index(row, 0))
                               .translated(list->viewport()->mapTo(&view, QPoint()));
        const QRectF mark = KeepListDelegate::markRect(cell);
        const int middle = int(mark.center().y());
        // Between the mark and the name, where only the icon is drawn.
        const QColor fill = image.pixelColor(int(mark.right()) + 4, middle);
        double most = 0;
        // Searches 21 lines by 24 columns, from 6 to 29 pixels right of the mark: past the point
        // where the fill was sampled.
        for (int y = middle - 10; y <= middle + 10; ++y) {
            for (int x = int(mark.right()) + 6; x < int(mark.right()) + 30; ++x) {
                const double a = luminance(image.pixelColor(x, y));
                const double b = luminance(fill);
                // Keeps the best contrast of any pixel. The lighter one goes on top, so the ratio
                // is at least 1 whether the ink is darker or lighter than the row. On a white row,
                // ink of luminance 0.475 gives 1.05 / 0.525 = 2, just enough.
                most = std::max(most, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
            }
        }
        const QString name = list->model()->index(row, 0).data(KeepListModel::NameRole).toString();
        QVERIFY2(
            most >= 2,
            qPrintable(QStringLiteral("the icon of %1 at %2:1 on its row").arg(name).arg(most, 0, 'f', 2)));
    }
}

// The class with Q_OBJECT is defined in this .cpp, so its generated .moc has to be included after
// it.
SORVANEL_TEST_MAIN(tst_KeepListView)
#include "tst_KeepListView.moc"
