// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppModel.h"
#include "AwakeText.h"
#include "ColorSchemeMonitor.h"
#include "FolderWatch.h"
#include "ModelServices.h"
#include "PreferencesStore.h"
#include "SessionBus.h"
#include "SleepMonitor.h"
#include "ToastPresenter.h"

using namespace std::chrono_literals;

namespace {

// Shared by the banner and by the callback form of startAwake, so both give the same reason.
const QString refusedText = QStringLiteral("macOS refused to keep the Mac awake.");

} // namespace

AppModel& AppModel::shared() {
    // Allocated and never deleted, so no model destructor runs among the static destructors at
    // exit, when Qt's application object may be gone.
    static AppModel* model = new AppModel(ModelServices::system());
    return *model;
}

AppModel::AppModel(ModelServices& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_clock(*services.clock)
    , m_settings(std::make_unique<Settings>(*services.store))
    , m_awake(std::make_unique<AwakeSession>(m_clock))
    , m_tidy(std::make_unique<TidyState>())
    , m_desktop(std::make_unique<DesktopFigures>()) {
    connect(m_settings.get(), &Settings::written, this, &AppModel::afterWrite);
    connect(m_awake.get(), &AwakeSession::refused, this, [this] { setFlash(refusedText); });
    // The desktop-level hold went with the lost connection: asked for again on the new one.
    connect(&SessionBus::instance(), &SessionBus::reconnected, this,
            [this] { m_awake->holdAgain(m_settings->keepDisplayOn()); });
    // Set only when none is stored, so a restart keeps the earlier baseline.
    if (!m_settings->hasAutoBaseline())
        m_settings->setAutoBaseline(m_clock.now());
    loadLastTidy();
}

// Defaulted here because FolderWatch is only forward-declared in the header, and unique_ptr needs
// the complete type to delete it.
AppModel::~AppModel() = default;

void AppModel::start() {
    if (ColorSchemeMonitor* colors = m_services.colors) {
        // Connected before start(), so a change reported while the monitor starts is not missed.
        connect(colors, &ColorSchemeMonitor::changed, this, &AppModel::updateScheme);
        colors->start();
    }
    m_started = true;
    updateScheme();
    if (SleepMonitor* sleep = m_services.sleep) {
        connect(sleep, &SleepMonitor::willSleep, this, [this] {
            // A request still waiting for its answer counts too; otherwise it could be granted
            // after the stop was due.
            if (m_settings->stopOnSleep() && (m_awake->active() || m_awake->pending()))
                stopAwake();
        });
        // A slot that passed during sleep is looked at on waking, without waiting up to 300 s for
        // the next tick.
        connect(sleep, &SleepMonitor::didWake, this, &AppModel::checkSchedule);
        sleep->start(QStringLiteral("Sorvanel"),
                     QStringLiteral("Ending Keep Awake before the machine sleeps"));
    }
    m_scheduleTimer = m_clock.schedule(300s, true, [this] { checkSchedule(); });
    watchDesktop();
    refreshDesktop();
    if (m_settings->awakeOnLaunch())
        startAwake(m_settings->defaultMinutes());
    checkSchedule();
}

void AppModel::setFlash(const std::optional<QString>& message) {
    // Compared before the assignment. Repeating the same message emits nothing but restarts its
    // time: set at 0 s and again at 5 s, it clears at 13 s.
    const bool differs = message != m_flash;
    m_flash = message;
    if (differs)
        Q_EMIT flashChanged();
    // The previous message's timer is dropped first, or it would clear the new message early.
    m_flashClear.reset();
    if (message)
        m_flashClear = m_clock.schedule(8s, false, [this] { setFlash(std::nullopt); });
}

void AppModel::afterWrite(Settings::Effect effect) {
    switch (effect) {
    case Settings::Effect::none:
        break;
    case Settings::Effect::holdAgain:
        m_awake->holdAgain(m_settings->keepDisplayOn());
        break;
    case Settings::Effect::refreshDesktop:
        refreshDesktop();
        break;
    case Settings::Effect::resetBaseline:
        m_settings->setAutoBaseline(m_clock.now());
        break;
    case Settings::Effect::applyAppearance:
        updateScheme();
        break;
    }
}

// Takes the first source that answers: the monitor's preference, the palette reported by the
// views, then the application palette. With a dark desktop and the light appearance, m_desktopDark
// becomes true and m_darkScheme false.
void AppModel::updateScheme() {
    const std::optional<bool> preferred =
        m_services.colors ? m_services.colors->prefersDark() : std::optional<bool>();
    bool desktopDark = false;
    if (preferred)
        desktopDark = *preferred;
    else if (m_desktopPaletteDark)
        desktopDark = *m_desktopPaletteDark;
    else
        desktopDark = m_services.paletteIsDark && m_services.paletteIsDark();

    bool dark = desktopDark;
    switch (m_settings->appearance()) {
    case Appearance::light:
        dark = false;
        break;
    case Appearance::dark:
        dark = true;
        break;
    case Appearance::system:
        break;
    }
    // Handled before the early return below: under a forced appearance the desktop's side can
    // change while the effective scheme does not, and its listeners must still hear of it.
    if (desktopDark != m_desktopDark) {
        m_desktopDark = desktopDark;
        Q_EMIT desktopDarkChanged();
    }
    if (dark == m_darkScheme)
        return;
    m_darkScheme = dark;
    Q_EMIT darkSchemeChanged();
}

// Only stores the value; the scheme takes it up at the next updateScheme().
void AppModel::setDesktopPaletteDark(std::optional<bool> dark) {
    m_desktopPaletteDark = dark;
}

void AppModel::showToast(const QString& title, const QString& detail, const QString& symbol) {
    if (m_toasts)
        m_toasts->show(title, detail, symbol, 2.8);
}

// --- Keep Awake ----------------------------------------------------------------------

void AppModel::startAwake(int minutes) {
    m_awake->start(minutes, m_settings->keepDisplayOn());
}

void AppModel::startAwake(int minutes, std::function<void(const Refusal&)> answered) {
    // The callback is captured by copy because the answer can come after this call has returned.
    // It must not be empty, since each outcome calls it.
    m_awake->start(minutes, m_settings->keepDisplayOn(), [answered](AwakeSession::Answer how) {
        switch (how) {
        case AwakeSession::Answer::held:
            answered(std::nullopt);
            break;
        case AwakeSession::Answer::refused:
            answered(refusedText);
            break;
        case AwakeSession::Answer::dropped:
            answered(QStringLiteral("Keep Awake was turned off before the system answered."));
            break;
        }
    });
}

void AppModel::stopAwake() {
    m_awake->stop();
}

void AppModel::toggleAwake() {
    // Pending counts as on, so a second toggle before the system answers cancels the request
    // instead of making another.
    if (m_awake->active() || m_awake->pending())
        stopAwake();
    else
        startAwake(m_settings->defaultMinutes());
}

QString AppModel::awakeHeadline() const {
    // Unlike the toggle, this looks at active() alone: a pending request does not yet change the
    // headline.
    return AwakeText::headline(m_awake->active(), m_settings->keepDisplayOn());
}
