#include "StatusMenu.h"

#include "AwakeText.h"
#include "MenuSymbol.h"
#include "MenuTarget.h"
#include "StatusText.h"

#include <QAction>
#include <QMenu>

namespace {

QAction* addEntry(QMenu& menu, const QString& title, const QString& symbol) {
    QAction* action = menu.addAction(title);
    if (!symbol.isEmpty())
        action->setIcon(MenuSymbol::icon(symbol, menu.palette()));
    return action;
}

} // namespace

QMenu* StatusMenu::build(const MenuState& state, MenuTarget& target, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("StatusMenu"));
    // The menu shows the enabled states it was built with and nothing else.
    menu->setSeparatorsCollapsible(false);

    addEntry(*menu, StatusText::menuHeader(state.awake, state.remaining), {})->setEnabled(false);
    QAction* toggle =
        addEntry(*menu, state.awake ? QStringLiteral("Let Mac Sleep") : QStringLiteral("Keep Awake"),
                 state.awake ? QStringLiteral("eye.slash") : QStringLiteral("eye"));
    QObject::connect(toggle, &QAction::triggered, menu, [&target] { target.menuToggleAwake(); });

    auto* durations = new QMenu(QStringLiteral("Keep Awake For"), menu);
    durations->setIcon(MenuSymbol::icon(QStringLiteral("timer"), menu->palette()));
    for (int minutes : AwakeText::durations()) {
        QAction* item = durations->addAction(AwakeText::durationTitle(minutes));
        item->setData(minutes);
        QObject::connect(item, &QAction::triggered, menu, [&target, item] { target.menuAwakeFor(*item); });
    }
    menu->addMenu(durations);
    menu->addSeparator();

    QAction* tidy =
        addEntry(*menu, state.tidying ? QStringLiteral("Tidying\u2026") : QStringLiteral("Tidy Desktop Now"),
                 QStringLiteral("sparkles"));
    tidy->setEnabled(!state.tidying);
    QObject::connect(tidy, &QAction::triggered, menu, [&target] { target.menuTidy(); });
    QAction* undo = addEntry(*menu, QStringLiteral("Undo Last Tidy"), QStringLiteral("arrow.uturn.backward"));
    undo->setEnabled(state.hasLastResult);
    QObject::connect(undo, &QAction::triggered, menu, [&target] { target.menuUndo(); });
    QAction* archive = addEntry(*menu, QStringLiteral("Open Archive Folder"), QStringLiteral("archivebox"));
    QObject::connect(archive, &QAction::triggered, menu, [&target] { target.menuArchive(); });
    menu->addSeparator();

    QAction* panel = addEntry(*menu, QStringLiteral("Open Panel"), QStringLiteral("rectangle.on.rectangle"));
    QObject::connect(panel, &QAction::triggered, menu, [&target] { target.menuPanel(); });
    QAction* settings = addEntry(*menu, QStringLiteral("Settings\u2026"), QStringLiteral("gearshape"));
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    QObject::connect(settings, &QAction::triggered, menu, [&target] { target.menuSettings(); });
    QAction* login = addEntry(*menu, QStringLiteral("Open at Login"), QStringLiteral("power.circle"));
    login->setCheckable(true);
    login->setChecked(state.launchAtLogin);
    QObject::connect(login, &QAction::triggered, menu, [&target] { target.menuToggleLogin(); });
    QAction* about = addEntry(*menu, QStringLiteral("About Sorvanel"), QStringLiteral("info.circle"));
    QObject::connect(about, &QAction::triggered, menu, [&target] { target.menuAbout(); });
    menu->addSeparator();

    QAction* quit = addEntry(*menu, QStringLiteral("Quit Sorvanel"), {});
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QObject::connect(quit, &QAction::triggered, menu, [&target] { target.menuQuit(); });
    return menu;
}
