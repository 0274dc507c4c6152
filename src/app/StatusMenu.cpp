// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusMenu.h"

#include "AwakeText.h"
#include "MenuSymbol.h"
#include "StatusText.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

namespace {

// An entry's data: what it does and, for the lengths, how many minutes.
struct EntryData {
    MenuEntry entry;
    // Stays 0 for entries that aren't a length, and 0 is also the length "until turned off", so
    // the number means something only once entry() has returned awakeFor.
    int minutes = 0;
};

// Passing no `entry` leaves the action's data unset, which is how entry() later tells an
// information line from one that does something. An empty `symbol` leaves the icon unset.
QAction* addEntry(QMenu& menu, const QString& title, const QString& symbol, std::optional<MenuEntry> entry) {
    QAction* action = menu.addAction(title);
    if (!symbol.isEmpty())
        action->setIcon(MenuSymbol::icon(symbol, menu.palette()));
    if (entry)
        action->setData(QVariant::fromValue(EntryData{*entry}));
    return action;
}

} // namespace

Q_DECLARE_METATYPE(EntryData)

std::optional<MenuEntry> StatusMenu::entry(const QAction& action) {
    // Unset data can't convert, so the header, separators and the action that opens the submenu
    // all end here. Reading the value without this check would yield a default EntryData that
    // looks like a real choice.
    if (!action.data().canConvert<EntryData>())
        return std::nullopt;
    return action.data().value<EntryData>().entry;
}

int StatusMenu::minutes(const QAction& action) {
    // An action without EntryData gives 0 here as well, so call entry() first.
    return action.data().value<EntryData>().minutes;
}

// With a null `parent` nothing owns the menu, and the caller has to see to its deletion.
QMenu* StatusMenu::build(const MenuState& state, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("StatusMenu"));
    fill(*menu, state);
    return menu;
}

QString StatusMenu::titles(const QMenu& menu) {
    QStringList titles;
    for (const QAction* action : menu.actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles.join(QLatin1Char('|'));
}

void StatusMenu::fill(QMenu& target, const MenuState& state) {
    QMenu* menu = &target;
    // clear() removes the submenu's action but doesn't delete the submenu, which is a child of
    // this menu: without this loop each refill would leave one more behind. deleteLater() puts the
    // deletion off until control is back in the event loop.
    for (QAction* action : menu->actions()) {
        if (QMenu* submenu = action->menu())
            submenu->deleteLater();
    }
    menu->clear();
    // The menu shows the enabled states it was built with and nothing else.
    menu->setSeparatorsCollapsible(false);

    addEntry(*menu, StatusText::menuHeader(state.awake, state.remaining), {}, std::nullopt)
        ->setEnabled(false);
    // The title names what a click will do, not the present state: with `awake` true it reads "Let
    // Mac Sleep". Both titles carry the same toggleAwake.
    addEntry(*menu, state.awake ? QStringLiteral("Let Mac Sleep") : QStringLiteral("Keep Awake"),
             state.awake ? QStringLiteral("eye.slash") : QStringLiteral("eye"), MenuEntry::toggleAwake);

    auto* durations = new QMenu(QStringLiteral("Keep Awake For"), menu);
    durations->setIcon(MenuSymbol::icon(QStringLiteral("timer"), menu->palette()));
    for (int minutes : AwakeText::durations()) {
        QAction* item = durations->addAction(AwakeText::durationTitle(minutes));
        // Each length shares awakeFor and differs only in its minutes: an entry for 30 would carry
        // {awakeFor, 30}, which minutes() reads back.
        item->setData(QVariant::fromValue(EntryData{MenuEntry::awakeFor, minutes}));
    }
    menu->addMenu(durations);
    menu->addSeparator();

    QAction* tidy =
        addEntry(*menu, state.tidying ? QStringLiteral("Tidying\u2026") : QStringLiteral("Tidy Desktop Now"),
                 QStringLiteral("sparkles"), MenuEntry::tidy);
    tidy->setEnabled(!state.tidying);
    QAction* undo = addEntry(*menu, QStringLiteral("Undo Last Tidy"), QStringLiteral("arrow.uturn.backward"),
                             MenuEntry::undo);
    undo->setEnabled(state.hasLastResult);
    addEntry(*menu, QStringLiteral("Open Archive Folder"), QStringLiteral("archivebox"), MenuEntry::archive);
    menu->addSeparator();

    addEntry(*menu, QStringLiteral("Open Panel"), QStringLiteral("rectangle.on.rectangle"), MenuEntry::panel);
    QAction* settings =
        addEntry(*menu, QStringLiteral("Settings\u2026"), QStringLiteral("gearshape"), MenuEntry::settings);
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // On, the check mark stands where the symbol was: menus draw a checked entry's symbol
    // framed, with no check mark, and leave a check beside a symbol to the host's style.
    QAction* login =
        addEntry(*menu, QStringLiteral("Open at Login"),
                 state.launchAtLogin ? QString() : QStringLiteral("power.circle"), MenuEntry::login);
    // Qt flips the check mark by itself on a click; the state passed to the next fill() sets it
    // afresh.
    login->setCheckable(true);
    login->setChecked(state.launchAtLogin);
    addEntry(*menu, QStringLiteral("About Sorvanel"), QStringLiteral("info.circle"), MenuEntry::about);
    menu->addSeparator();

    QAction* quit = addEntry(*menu, QStringLiteral("Quit Sorvanel"), {}, MenuEntry::quit);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}
