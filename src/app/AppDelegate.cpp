// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppDelegate.h"
#include "AboutDialog.h"
#include "AppModel.h"
#include "Desktop.h"
#include "EyeGeometry.h"
#include "Glyphs.h"
#include "PanelView.h"
#include "PanelWindow.h"
#include "Placement.h"
#include "Popover.h"
#include "SettingsWindow.h"
#include "ShellLog.h"
#include "ShellViews.h"
#include "StatusItem.h"
#include "TrayController.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace std::chrono_literals;

namespace {

// Where a window of `size` is centred on the screen under the pointer.
QPoint centred(const QSize& size) {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    // Somewhat above the middle, and never with the top off the screen. Clear of the
    // desktop's bars also where no window manager has taken them off the available area.
    const QRect area = Desktop::workArea(screen);
    return area.topLeft() + QPoint(std::max(0, (area.width() - size.width()) / 2),
                                   std::max(0, (area.height() - size.height()) / 3));
}

QPoint previewPosition(int fromLeft) {
    QScreen* main = QGuiApplication::primaryScreen();
    const QRect space = main ? main->virtualGeometry() : QRect();
    return Placement::preview(fromLeft, space, main ? std::optional(main->geometry()) : std::nullopt);
}

// show() changes nothing for a window that is already visible, so raising and activating are what
// bring an open one to the front.
void bringForward(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

// "<what> at x,y wxh of <content height>[, scrolls]": where the settings window went, for the log the
// end-to-end cases read.
QString placedAt(const QString& what, const SettingsWindow& window) {
    return QStringLiteral("%1 at %2,%3 %4x%5 of %6%7")
        .arg(what)
        .arg(window.x())
        .arg(window.y())
        .arg(window.width())
        .arg(window.height())
        .arg(window.content()->sizeHint().height())
        .arg(window.scrolls() ? QStringLiteral(", scrolls") : QString());
}

} // namespace

// Wraps a ready model so that both constructors share one launch path. Only a reference is
// captured: the model must outlive the launch and this object.
AppDelegate::AppDelegate(AppModel& model, const QStringList& arguments, QObject* parent)
    : AppDelegate([&model]() -> AppModel& { return model; }, arguments, parent) {}

// Members are initialised in the order of the header, so m_popover must stay declared before
// m_tray, whose constructor is given a reference to it.
AppDelegate::AppDelegate(std::function<AppModel&()> model, const QStringList& arguments, QObject* parent)
    : QObject(parent)
    , m_modelSource(std::move(model))
    , m_popover(std::make_unique<Popover>())
    , m_tray(new TrayController(*m_popover, this))
    , m_options(LaunchOptions::parse(arguments))
    , m_trayCheck(&StatusItem::trayAvailable) {
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
    connect(m_tray, &TrayController::panelToggleRequested, this, &AppDelegate::togglePopover);
    connect(m_tray, &TrayController::settingsRequested, this, &AppDelegate::openSettings);
    connect(m_tray, &TrayController::aboutRequested, this, &AppDelegate::showAbout);
    // Runs once the event loop turns, which leaves the caller time to replace the tray check after
    // construction.
    QTimer::singleShot(0, this, &AppDelegate::applicationDidFinishLaunching);
}

AppDelegate::~AppDelegate() {
    // The about box has no parent to delete it. If it was closed before, the QPointer is null and
    // the delete does nothing.
    delete m_about;
}

void AppDelegate::applicationDidFinishLaunching() {
    setActivationPolicy(ActivationPolicy::accessory);
    // The desktop's side is chosen now, so that what it learns slowly (sway's bars) is known
    // by the time a window opens.
    qCDebug(shellLog) << "desktop session" << int(Desktop::session());

    m_tray->show();
    // The menu's symbols, drawn in code, are outlined while the rest of the launch goes on.
    QThreadPool::globalInstance()->start([] { Glyphs::prepare(QFont::Normal); });
    // Hand the dock request to the tray host now rather than after the rest of the launch.
    QGuiApplication::sync();
    m_model = &m_modelSource();

    m_views = std::make_unique<ShellViews>(model());
    m_popover->setContent(m_views->panel());
    if (auto* panel = qobject_cast<PanelView*>(m_popover->content()))
        connect(m_popover.get(), &Popover::roomChanged, panel, &PanelView::setHeightLimit);
    connect(m_views.get(), &ShellViews::settingsRequested, this, &AppDelegate::openSettings);
    connect(m_views.get(), &ShellViews::aboutRequested, this, &AppDelegate::showAbout);
    model().start();
    m_tray->attach(model());

    const bool tray = m_trayCheck();
    if (!tray) {
        std::fputs("Sorvanel: no system tray on this desktop; showing the panel in a window\n", stderr);
        if (!m_options.preview)
            showPanelWindow(int(PanelWindow::Kind::ordinary));
    }
    qCDebug(shellLog) << "launched" << (m_options.preview ? "preview" : "normal") << "tray" << tray;
    if (m_options.preview)
        previewStart();
    else
        firstRunCheck();
}

void AppDelegate::firstRunCheck() {
    if (model().welcomed())
        return;
    model().setWelcomed();
    qCDebug(shellLog) << "first run: the panel opens by itself";
    m_firstRunWait = model().clock().schedule(firstRunDelay, false, [this] { openFirstRunPanel(0); });
}

void AppDelegate::openFirstRunPanel(int attempt) {
    // Unless the user has clicked the icon meanwhile: the panel they opened or closed stays so.
    if (m_tray->clickedSinceLaunch() || m_popover->isVisible())
        return;
    StatusItem* item = m_tray->statusItem();
    const QRect icon = item ? item->geometry() : QRect();
    const bool placed = icon.isValid() && !icon.isEmpty();
    // The panel hangs from the icon: an XEmbed tray places it a moment after it is shown.
    // A host that shows it over D-Bus never says where it is.
    if (!placed && !m_tray->overDBus() && attempt < firstRunAttempts) {
        m_firstRunWait = model().clock().schedule(firstRunInterval, false,
                                                  [this, attempt] { openFirstRunPanel(attempt + 1); });
        return;
    }
    showPanel();
}

void AppDelegate::previewStart() {
    if (m_options.awake)
        model().startAwake(30);
    if (m_options.asleep)
        model().stopAwake();
    if (m_options.demoKeep)
        model().settings().setKeepNames(*m_options.demoKeep);
    if (m_options.demoTidy)
        m_demoTidyWait = model().clock().schedule(2s, false, [this] { model().demoTidyAnimation(); });
    if (m_options.toast)
        ShellViews::showSampleToast();
    if (m_options.dumpEyes)
        EyeGeometry::writeDocImages(*m_options.dumpEyes);

    if (m_options.only != LaunchOptions::Only::settings) {
        m_panelWindow =
            std::make_unique<PanelWindow>(m_views->panel(m_options.expandKeep), PanelWindow::Kind::preview);
        m_panelWindow->adjustSize();
        m_panelWindow->move(previewPosition(80));
        setActivationPolicy(ActivationPolicy::regular);
        bringForward(*m_panelWindow);
        qCDebug(shellLog).noquote()
            << QStringLiteral("panel preview at %1,%2").arg(m_panelWindow->x()).arg(m_panelWindow->y());
    }
    if (m_options.only != LaunchOptions::Only::panel) {
        openSettings();
        m_settingsWindow->placeAt(previewPosition(520));
        qCDebug(shellLog).noquote() << placedAt(QStringLiteral("settings preview"), *m_settingsWindow);
    }
}

// --- Surfaces --------------------------------------------------------------------------------

void AppDelegate::togglePopover() {
    if (m_popover->shown()) {
        m_popover->dismiss();
        return;
    }
    openPopover(true);
}

void AppDelegate::openPopover(bool pointerOnIcon) {
    if (!m_tray->statusItem())
        return;
    model().refreshDesktop();
    if (!m_trayCheck()) {
        showPanelWindow(int(PanelWindow::Kind::ordinary));
        return;
    }
    // A host that tells where the click was but not where the icon is: beside its bar.
    const std::optional<TrayClick>& click = m_tray->panelClick();
    const QRect icon = m_tray->statusItem()->geometry();
    if (pointerOnIcon && click && click->at && (!icon.isValid() || icon.isEmpty())) {
        m_popover->showFrom(*click->at, click->activationToken);
        return;
    }
    m_popover->showAt(panelAnchor(pointerOnIcon));
}

QRect AppDelegate::panelAnchor(bool pointerOnIcon) const {
    const QRect icon = m_tray->statusItem() ? m_tray->statusItem()->geometry() : QRect();
    if ((pointerOnIcon && Desktop::pointerKnown()) || (icon.isValid() && !icon.isEmpty()))
        return Placement::anchor(icon, QCursor::pos());
    // Opened without a click, under a host that does not say where the icon is, or with the
    // pointer where an X window last saw it (XWayland).
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return Placement::anchor(icon, QCursor::pos());
    return Placement::trayCorner(screen->geometry(), Desktop::clearOfPanels(screen->availableGeometry()));
}

// Unlike togglePopover() this never closes anything: an open popover or panel window is brought
// forward, and only otherwise is the popover opened.
void AppDelegate::showPanel() {
    if (m_popover->shown()) {
        m_popover->raise();
        m_popover->activateWindow();
        return;
    }
    if (m_panelWindow && m_panelWindow->isVisible()) {
        bringForward(*m_panelWindow);
        return;
    }
    openPopover(false);
}

// The kind is an int because the header only forward-declares PanelWindow and cannot name its
// nested enum. It counts only when the window is made; later calls show the existing one where it
// was left.
void AppDelegate::showPanelWindow(int kind) {
    if (!m_panelWindow) {
        m_panelWindow = std::make_unique<PanelWindow>(m_views->panel(), PanelWindow::Kind(kind));
        m_panelWindow->adjustSize();
        m_panelWindow->move(centred(m_panelWindow->size()));
    }
    bringForward(*m_panelWindow);
    qCDebug(shellLog) << "panel window shown";
}

void AppDelegate::openSettings() {
    m_popover->dismiss();
    if (!m_settingsWindow) {
        m_settingsWindow = std::make_unique<SettingsWindow>(m_views->settings());
        m_views->setDialogParent(m_settingsWindow.get());
        connect(m_settingsWindow.get(), &SettingsWindow::closing, this, &AppDelegate::windowWillClose);
        m_settingsWindow->adjustSize();
        m_settingsWindow->placeAt(centred(m_settingsWindow->size()));
    }
    setActivationPolicy(ActivationPolicy::regular);
    bringForward(*m_settingsWindow);
    qCDebug(shellLog).noquote() << placedAt(QStringLiteral("settings shown"), *m_settingsWindow);
}

void AppDelegate::windowWillClose() {
    // After the close has completed.
    QTimer::singleShot(0, this, [this] { setActivationPolicy(ActivationPolicy::accessory); });
}

void AppDelegate::showAbout() {
    m_popover->dismiss();
    if (!m_about) {
        m_about = new AboutDialog();
        if (m_views)
            m_views->bindScheme(m_about);
        m_about->adjustSize();
        m_about->move(centred(m_about->size()));
    }
    bringForward(*m_about);
    qCDebug(shellLog) << "about shown";
}

void AppDelegate::applicationWillTerminate() {
    // The program can quit before the launch has made the model.
    if (!m_model)
        return;
    model().stopAwake();
    qCDebug(shellLog) << "quit: Keep Awake ended";
}

void AppDelegate::setActivationPolicy(ActivationPolicy policy) {
    // Repeated requests stop here, so the log shows only real changes.
    if (m_policy == policy)
        return;
    m_policy = policy;
    qCDebug(shellLog) << "activation policy"
                      << (policy == ActivationPolicy::regular ? "regular" : "accessory");
}

AboutDialog* AppDelegate::aboutDialog() const {
    return m_about;
}

StatusItem* AppDelegate::statusItem() const {
    return m_tray->statusItem();
}

QMenu* AppDelegate::openMenu() const {
    return m_tray->openMenu();
}
