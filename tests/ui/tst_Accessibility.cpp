// SPDX-License-Identifier: GPL-3.0-or-later
#include "../model/ModelFixture.h"
#include "ArchiveRow.h"
#include "CountBadge.h"
#include "ElidedLabel.h"
#include "KitAccessibility.h"
#include "OptionRow.h"
#include "PanelBanner.h"
#include "PanelView.h"
#include "PillMenu.h"
#include "PillPicker.h"
#include "SettingsView.h"
#include "StatusPill.h"
#include "TestSupport.h"
#include "TidyButton.h"
#include "ToggleSwitch.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// What the kit told the screen reader, as (event type, name of the object it is about).
QList<QPair<QAccessible::Event, QString>> heard;

// Installed as Qt's update handler by init(). The name is read at once, because it may change
// later and the tests compare what it was when the event was sent. An event about a pill is
// recorded under the pill's name, not the picker's; one with no interface gets an empty name.
void listen(QAccessibleEvent* event) {
    QAccessibleInterface* about = event->accessibleInterface();
    heard.append({event->type(), about ? about->text(QAccessible::Name) : QString()});
}

// The drawn label: 30 gives "30m", and 0, which stands for no time limit, gives the infinity sign.
QString durationLabel(const int& minutes) {
    return minutes == 0 ? QStringLiteral("\u221E") : QStringLiteral("%1m").arg(minutes);
}

// Returned without a parent, so the caller has to give it one. The tests rely on its order: 5, 30
// and 0 minutes are pills 0, 1 and 2, and pill 1 is selected.
PillPicker* durationPicker() {
    auto* picker = new PillPicker;
    picker->setOptions<int>({5, 30, 0}, &durationLabel);
    // What is spoken differs from what is drawn: "30m" is read as "30 minutes", and the infinity
    // sign as "Until turned off".
    picker->setSpokenLabels([](const QVariant& minutes) {
        return minutes.toInt() == 0 ? QStringLiteral("Until turned off")
                                    : QStringLiteral("%1 minutes").arg(minutes.toInt());
    });
    picker->setSelection(30);
    picker->setAccessibleName(QStringLiteral("Keep awake for"));
    picker->setFixedWidth(240);
    return picker;
}

// Has no accessible name of its own. An OptionRow supplies one; without a row the name stays
// empty. The caller takes ownership.
PillMenu* lengthMenu() {
    auto* menu = new PillMenu;
    menu->setOptions<int>({30, 60}, [](const int& m) { return QStringLiteral("%1 minutes").arg(m); });
    menu->setSelection(60);
    return menu;
}

// The control of `kind`, in a window of its own (`window` owns it).
QWidget* makeControl(const QString& kind, QWidget& window) {
    // Stays null for a kind without a branch below, so every kind listed in controls_data() needs
    // one here.
    QWidget* control = nullptr;
    if (kind == QLatin1String("picker")) {
        control = durationPicker();
    } else if (kind == QLatin1String("menu")) {
        // Named by its row, as the settings do.
        auto* row = new OptionRow(QStringLiteral("Default length"), lengthMenu(), &window);
        // Returns early because the menu must stay inside its row, which names it; the setParent()
        // at the end would pull it out. The window owns the row and so the menu too.
        return row->control();
    } else if (kind == QLatin1String("switch")) {
        auto* toggle = new ToggleSwitch;
        toggle->setAccessibleName(QStringLiteral("Keep awake"));
        toggle->setChecked(true);
        control = toggle;
    } else if (kind == QLatin1String("path")) {
        auto* path = new ElidedLabel(13);
        path->setText(QStringLiteral("~/Documents/Desktop archive"));
        control = path;
    } else if (kind == QLatin1String("status")) {
        auto* pill = new StatusPill;
        pill->setText(QStringLiteral("On"));
        control = pill;
    } else if (kind == QLatin1String("badge")) {
        auto* badge = new CountBadge;
        badge->setCount(4);
        control = badge;
    }
    control->setParent(&window);
    return control;
}

// Every widget under `root` that takes focus from the keyboard and has no name.
QStringList unnamedFocusable(QWidget* root) {
    QStringList unnamed;
    // The search goes down through all levels and includes hidden widgets, but not the root
    // itself.
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        // Tests the Tab bit alone: StrongFocus contains it and is checked, ClickFocus does not and
        // is passed over.
        if (!(widget->focusPolicy() & Qt::TabFocus))
            continue;
        // A widget without an interface counts as unnamed, and so does a name made only of spaces.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        if (!iface || iface->text(QAccessible::Name).trimmed().isEmpty())
            unnamed.append(QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                           widget->objectName());
    }
    return unnamed;
}

} // namespace

// Asks the controls for their accessible interfaces, as a screen reader would, and checks role,
// name, value, state and children. Around every test, and every data row, init() empties the
// record and puts listen() in place and cleanup() takes it out again, so no test sees another's
// events.
class tst_Accessibility : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        ModelFixture::initProcess();
        // Comes before any test queries a widget, so that the interfaces handed out are the kit's.
        KitAccessibility::install();
    }
    void init() {
        heard.clear();
        // Only a request: the platform decides whether accessibility is active, so the tests that
        // need events check isActive() themselves.
        QAccessible::setActive(true);
        m_previous = QAccessible::installUpdateHandler(&listen);
    }
    void cleanup() { QAccessible::installUpdateHandler(m_previous); }

    void controls_data();
    void controls();
    void pillsAreItsChildren();
    void pillPressedThroughItsAction();
    void pillsFollowTheOptions();
    void changesReachTheReader();
    void tidyAndBannerAreAnnounced();
    void windowIsAFrame();
    void everyFocusableControlNamed_data();
    void everyFocusableControlNamed();

private:
    // The handler that listen() replaced, kept so cleanup() can put it back.
    QAccessible::UpdateHandler m_previous = nullptr;
};

void tst_Accessibility::controls_data() {
    QTest::addColumn<QString>("kind");
    // Roles are carried as int, hence the casts here and in the comparison.
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    // A null string means the value is not compared; the switch, path, status and badge rows use
    // that.
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("children");
    QTest::addColumn<bool>("checked");
    QTest::newRow("duration pills") << "picker" << int(QAccessible::PageTabList) << "Keep awake for"
                                    << "30 minutes" << 3 << false;
    QTest::newRow("pill menu") << "menu" << int(QAccessible::ComboBox) << "Default length"
                               << "60 minutes" << 0 << false;
    QTest::newRow("switch") << "switch" << int(QAccessible::CheckBox) << "Keep awake" << QString() << 0
                            << true;
    QTest::newRow("archive path") << "path" << int(QAccessible::StaticText) << "~/Documents/Desktop archive"
                                  << QString() << 0 << false;
    QTest::newRow("status pill") << "status" << int(QAccessible::StaticText) << "On" << QString() << 0
                                 << false;
    QTest::newRow("count badge") << "badge" << int(QAccessible::StaticText) << "4" << QString() << 0 << false;
}

void tst_Accessibility::controls() {
    QFETCH(QString, kind);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(int, children);
    QFETCH(bool, checked);
    QWidget window;
    // The window owns the control, so a check that fails and returns early still frees it.
    QWidget* control = makeControl(kind, window);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    if (!value.isNull())
        QCOMPARE(iface->text(QAccessible::Value), value);
    QCOMPARE(iface->childCount(), children);
    QCOMPARE(bool(iface->state().checked), checked);
    // What AT-SPI readers read as a combo box's value: its text.
    if (iface->role() == QAccessible::ComboBox) {
        QVERIFY(iface->textInterface());
        // Both ways of asking for the whole text must work: an end equal to the character count,
        // 10 for "60 minutes", and an end of -1.
        QCOMPARE(iface->textInterface()->text(0, iface->textInterface()->characterCount()), value);
        QCOMPARE(iface->textInterface()->text(0, -1), value);
    }
}

void tst_Accessibility::pillsAreItsChildren() {
    QWidget window;
    PillPicker* picker = durationPicker();
    picker->setParent(&window);
    // Positions on screen and keyboard focus, both checked below, need a window that is really
    // shown.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(picker);
    const QStringList names{QStringLiteral("5 minutes"), QStringLiteral("30 minutes"),
                            QStringLiteral("Until turned off")};
    // Accessible rectangles are in screen coordinates, so the picker's own is mapped to them
    // before comparing.
    const QRect whole(picker->mapToGlobal(QPoint(0, 0)), picker->size());
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* pill = list->child(i);
        QVERIFY(pill && pill->isValid());
        QCOMPARE(int(pill->role()), int(QAccessible::PageTab));
        QCOMPARE(pill->text(QAccessible::Name), names.at(i));
        // Pointers are compared here and below, so the picker must hand out the same interface for
        // a pill each time it is asked.
        QCOMPARE(pill->parent(), list);
        QCOMPARE(list->indexOfChild(pill), i);
        // Index 1 is the 30 minute pill, the one durationPicker() selects. It must be both checked
        // and selected, and the others neither.
        QCOMPARE(bool(pill->state().checked), i == 1);
        QCOMPARE(bool(pill->state().selected), i == 1);
        QVERIFY(whole.contains(pill->rect()));
        // A hit test at the pill's centre has to lead back to that pill.
        QCOMPARE(list->childAt(pill->rect().center().x(), pill->rect().center().y()), pill);
    }
    // The reader is on the selected pill while the picker holds focus.
    picker->clearFocus();
    // A pill is still selected, but without focus on the picker none may be reported as focused.
    QCOMPARE(list->focusChild(), nullptr);
    picker->setFocus(Qt::TabFocusReason);
    // Focus may arrive only after some events have run, so this waits for it.
    QTRY_VERIFY(picker->hasFocus());
    QCOMPARE(list->focusChild(), list->child(1));
}

void tst_Accessibility::pillPressedThroughItsAction() {
    QWidget window;
    PillPicker* picker = durationPicker();
    picker->setParent(&window);
    QSignalSpy picked(picker, &PillPicker::picked);
    // Pill 2 is "Until turned off", whose value is 0.
    QAccessibleInterface* pill = QAccessible::queryAccessibleInterface(picker)->child(2);
    QAccessibleActionInterface* actions = pill->actionInterface();
    QVERIFY(actions);
    actions->doAction(QAccessibleActionInterface::pressAction());
    // Expects a real 0, not an empty QVariant, which would mean nothing is selected.
    QCOMPARE(picker->selection(), QVariant(0));
    // A press through the reader must announce the choice once, as a user's pick.
    QCOMPARE(picked.count(), 1);
    QVERIFY(pill->state().checked);
}

void tst_Accessibility::pillsFollowTheOptions() {
    QWidget window;
    PillPicker* picker = durationPicker();
    picker->setParent(&window);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(picker);
    // Held across the change of options, as a reader may do. The pointer has to stay usable
    // afterwards and say that it is no longer valid.
    QAccessibleInterface* last = list->child(2);
    QVERIFY(last->isValid());
    picker->setOptions<int>({5, 30}, &durationLabel);
    QCOMPARE(list->childCount(), 2);
    QVERIFY(!last->isValid());
    QCOMPARE(list->child(2), nullptr);
}

void tst_Accessibility::changesReachTheReader() {
    // X11's bridge switches itself on once it reaches the accessibility bus.
    if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        QTRY_VERIFY(QAccessible::isActive());
    // Qt sends no updates while accessibility is inactive, so there would be nothing to hear.
    if (!QAccessible::isActive())
        QSKIP("no screen reader's bus to tell: ui.tst_Accessibility.x11 runs this with one");
    QWidget window;
    PillPicker* picker = durationPicker();
    picker->setParent(&window);
    PillMenu* menu = lengthMenu();
    menu->setParent(&window);
    auto* pill = new StatusPill(&window);
    auto* badge = new CountBadge(&window);
    // Drops whatever was sent while the controls were being built.
    heard.clear();

    picker->setSelection(5);
    // Going from 30 to 5 changes two pills, the one that loses the selection and the one that
    // gains it, and then the value of the picker itself.
    QVERIFY(heard.contains(qMakePair(QAccessible::StateChanged, QStringLiteral("30 minutes"))));
    QVERIFY(heard.contains(qMakePair(QAccessible::StateChanged, QStringLiteral("5 minutes"))));
    QVERIFY(heard.contains(qMakePair(QAccessible::ValueChanged, QStringLiteral("Keep awake for"))));
    heard.clear();
    menu->setSelection(30);
    // This menu sits in no row and so has an empty name. Exactly one event is wanted, not merely
    // one among several.
    QCOMPARE(heard.count(qMakePair(QAccessible::ValueChanged, QString())), 1);
    heard.clear();
    pill->setText(QStringLiteral("Off"));
    QVERIFY(heard.contains(qMakePair(QAccessible::NameChanged, QStringLiteral("Off"))));
    badge->setCount(7);
    QVERIFY(heard.contains(qMakePair(QAccessible::NameChanged, QStringLiteral("7"))));
    // Nothing is said for what did not change.
    heard.clear();
    pill->setText(QStringLiteral("Off"));
    badge->setCount(7);
    picker->setSelection(5);
    // Setting the same text, count or selection again must send no event of any kind.
    QCOMPARE(heard, {});
}

// What the panel says without being asked: the tidy's phase and a new banner.
void tst_Accessibility::tidyAndBannerAreAnnounced() {
    if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        QTRY_VERIFY(QAccessible::isActive());
    if (!QAccessible::isActive())
        QSKIP("no screen reader's bus to tell: ui.tst_Accessibility.x11 runs this with one");
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Announcement events exist from Qt 6.8 on; with an older Qt the same words are expected as a
    // change of name.
    const QAccessible::Event said = QAccessible::Announcement;
#else
    const QAccessible::Event said = QAccessible::NameChanged;
#endif
    ModelFixture fixture;
    AppModel& model = fixture.createModel();
    QWidget window;
    auto* tidy = new TidyButton(&window);
    auto* banner = new PanelBanner(model, &window);
    heard.clear();
    tidy->setPhase(TidyPhase::working);
    // The record holds the object's name and not the event's message, so this passes only if the
    // name already carries the new words when the event is sent.
    QVERIFY(heard.contains(qMakePair(said, QStringLiteral("Tidying\u2026"))));
    tidy->setPhase(TidyPhase::done);
    QVERIFY(heard.contains(qMakePair(said, QStringLiteral("Cleaned"))));
    banner->refresh(QStringLiteral("Tidied 4 items"));
    QVERIFY(heard.contains(qMakePair(said, QStringLiteral("Tidied 4 items"))));
    // A banner that keeps its words while it slides away says nothing again.
    heard.clear();
    // The same words a second time, which must not be spoken again.
    banner->refresh(QStringLiteral("Tidied 4 items"));
    QVERIFY(!heard.contains(qMakePair(said, QStringLiteral("Tidied 4 items"))));
}

void tst_Accessibility::windowIsAFrame() {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Sorvanel Settings"));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&window);
    QCOMPARE(int(iface->role()), int(QAccessible::Window));
    // Nothing sets an accessible name here, so the window title has to serve as one.
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Sorvanel Settings"));
    // A part of a window stays what Qt makes of it.
    QWidget part(&window);
    QCOMPARE(int(QAccessible::queryAccessibleInterface(&part)->role()), int(QAccessible::Client));
}

void tst_Accessibility::everyFocusableControlNamed_data() {
    QTest::addColumn<QString>("view");
    QTest::newRow("settings") << "settings";
    QTest::newRow("panel") << "panel";
}

void tst_Accessibility::everyFocusableControlNamed() {
    QFETCH(QString, view);
    ModelFixture fixture;
    // The file is there before the model is made, and the model settles before a view is built on
    // it.
    TestSupport::writeFile(fixture.onDesktop(QStringLiteral("notes.txt")));
    AppModel& model = fixture.createModel();
    fixture.settle();
    std::unique_ptr<QWidget> shown;
    if (view == QLatin1String("settings"))
        shown = std::make_unique<SettingsView>(model);
    else
        shown = std::make_unique<PanelView>(model);
    // The view is never shown; hidden children are found all the same, so the check covers them
    // too.
    const QStringList unnamed = unnamedFocusable(shown.get());
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    // The archive's path is read as a label that says what it is.
    if (auto* archive = shown->findChild<ArchiveRow*>()) {
        QAccessibleInterface* path = QAccessible::queryAccessibleInterface(archive->pathLabel());
        QCOMPARE(int(path->role()), int(QAccessible::StaticText));
        // The name is the path as displayed; what the path is for goes into the description.
        QCOMPARE(path->text(QAccessible::Name), archive->pathLabel()->text());
        QCOMPARE(path->text(QAccessible::Description), QStringLiteral("Archive folder"));
    }
}

SORVANEL_TEST_MAIN(tst_Accessibility)
#include "tst_Accessibility.moc"
