#include "AppModel.h"
#include "AwakeText.h"
#include "ColorSchemeMonitor.h"
#include "FolderWatch.h"
#include "InterruptedTidy.h"
#include "ModelServices.h"
#include "ModelSettings.h"
#include "PreferencesStore.h"
#include "SleepMonitor.h"
#include "TidyResultJson.h"
#include "ToastPresenter.h"

using namespace std::chrono_literals;

namespace {

const QString refusedText = QStringLiteral("macOS refused to keep the Mac awake.");

} // namespace

AppModel& AppModel::shared() {
    static AppModel* model = new AppModel(ModelServices::system());
    return *model;
}

AppModel::AppModel(ModelServices& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_clock(*services.clock)
    , m_now(m_clock.now()) {
    PreferencesStore& store = *m_services.store;
    ModelSettings::load(*this, store);
    if (!store.contains(QStringLiteral("autoBaseline")))
        store.set(QStringLiteral("autoBaseline"), m_clock.now());
    m_lastResult = InterruptedTidy::storedResult(store);
    if (!m_services.journalPath.isEmpty())
        recoverJournal();
}

AppModel::~AppModel() = default;

void AppModel::announce() {
    Q_EMIT willChange();
    Q_EMIT changed();
}

void AppModel::start() {
    if (ColorSchemeMonitor* colors = m_services.colors) {
        connect(colors, &ColorSchemeMonitor::changed, this, &AppModel::updateScheme);
        colors->start();
    }
    m_started = true;
    updateScheme();
    if (SleepMonitor* sleep = m_services.sleep) {
        connect(sleep, &SleepMonitor::willSleep, this, [this] {
            if (m_stopOnSleep && m_awake)
                stopAwake();
        });
        connect(sleep, &SleepMonitor::didWake, this, &AppModel::checkSchedule);
        sleep->start(QStringLiteral("Sorvanel"),
                     QStringLiteral("Ending Keep Awake before the machine sleeps"));
    }
    m_scheduleTimer = m_clock.schedule(300s, true, [this] { checkSchedule(); });
    watchDesktop();
    refreshDesktop();
    if (m_awakeOnLaunch)
        startAwake(m_defaultMinutes);
    checkSchedule();
}

void AppModel::setFlash(const std::optional<QString>& message) {
    assign(m_flash, message);
    m_flashClear.reset();
    if (message)
        m_flashClear = m_clock.schedule(8s, false, [this] { setFlash(std::nullopt); });
}

void AppModel::writeThrough(const char* key) {
    ModelSettings::writeThrough(*this, *m_services.store, key);
}

void AppModel::updateScheme() {
    bool dark = false;
    switch (m_appearance) {
    case Appearance::light:
        dark = false;
        break;
    case Appearance::dark:
        dark = true;
        break;
    case Appearance::system: {
        const std::optional<bool> preferred =
            m_services.colors ? m_services.colors->prefersDark() : std::optional<bool>();
        dark = preferred ? *preferred : (m_services.paletteIsDark && m_services.paletteIsDark());
        break;
    }
    }
    assign(m_darkScheme, dark);
}

void AppModel::showToast(const QString& title, const QString& detail, const QString& symbol) {
    if (m_toasts)
        m_toasts->show(title, detail, symbol, 2.8);
}

// --- Settings ------------------------------------------------------------------------

#define SORVANEL_SETTING(Setter, field, key)                                                                 \
    void AppModel::Setter(decltype(field) value) {                                                           \
        assign(field, value);                                                                                \
        writeThrough(key);                                                                                   \
    }

SORVANEL_SETTING(setDefaultMinutes, m_defaultMinutes, "defaultMinutes")
SORVANEL_SETTING(setKeepDisplayOn, m_keepDisplayOn, "keepDisplayOn")
SORVANEL_SETTING(setStopOnSleep, m_stopOnSleep, "stopOnSleep")
SORVANEL_SETTING(setAwakeOnLaunch, m_awakeOnLaunch, "awakeOnLaunch")
SORVANEL_SETTING(setClickAction, m_clickAction, "clickAction")
SORVANEL_SETTING(setSortByKind, m_sortByKind, "sortByKind")
SORVANEL_SETTING(setLeaveFolders, m_leaveFolders, "leaveFolders")
SORVANEL_SETTING(setMinAgeDays, m_minAgeDays, "minAgeDays")
SORVANEL_SETTING(setAutoTidy, m_autoTidy, "autoTidy")
SORVANEL_SETTING(setAutoHour, m_autoHour, "autoHour")
SORVANEL_SETTING(setAutoWeekday, m_autoWeekday, "autoWeekday")
SORVANEL_SETTING(setGrouping, m_grouping, "grouping")
SORVANEL_SETTING(setAppearance, m_appearance, "appearance")
#undef SORVANEL_SETTING

void AppModel::setArchivePath(const QString& value) {
    assign(m_archivePath, ModelSettings::archiveFolder(value));
    writeThrough("archivePath");
}

void AppModel::setKeepNames(const QStringList& value) {
    assign(m_keepNames, value);
    writeThrough("keepNames");
}

// --- Keep Awake ----------------------------------------------------------------------

void AppModel::startAwake(int minutes) {
    if (!m_power.hold(m_keepDisplayOn)) {
        holdRefused();
        return;
    }
    const QDateTime now = m_clock.now();
    assign(m_awake, true);
    assign(m_awakeMinutes, minutes);
    assign(m_awakeUntil, minutes >= 1 ? std::optional(now.addSecs(qint64(minutes) * 60)) : std::nullopt);
    assign(m_now, now);
    m_tick = m_clock.schedule(1s, true, [this] { tickAwake(); });
}

void AppModel::holdRefused() {
    // Whatever was held is gone by now: a session that went on would claim to keep the
    // machine awake while nothing does.
    if (m_awake)
        stopAwake();
    setFlash(refusedText);
}

void AppModel::stopAwake() {
    m_power.release();
    m_tick.reset();
    assign(m_awake, false);
    assign(m_awakeUntil, std::nullopt);
}

void AppModel::toggleAwake() {
    if (m_awake)
        stopAwake();
    else
        startAwake(m_defaultMinutes);
}

void AppModel::tickAwake() {
    assign(m_now, m_clock.now());
    // A wall-clock comparison: a session whose end passed while the machine slept ends
    // on the first tick after wake.
    if (m_awakeUntil && m_now >= *m_awakeUntil)
        stopAwake();
}

std::optional<QString> AppModel::remainingText() const {
    if (!m_awake || !m_awakeUntil)
        return std::nullopt;
    return AwakeText::remaining(*m_awakeUntil, m_now);
}

QString AppModel::awakeHeadline() const {
    return AwakeText::headline(m_awake, m_keepDisplayOn);
}
