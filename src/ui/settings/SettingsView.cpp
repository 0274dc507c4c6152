// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsView.h"

#include "AppModel.h"
#include "Backdrop.h"
#include "GeneralSettings.h"
#include "KeepAwakeSettings.h"
#include "SecondaryButton.h"
#include "SettingsHeader.h"
#include "SettingsSection.h"
#include "TidySettings.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// Stacks the header, three cards and the About button in one column of fixed width, and keeps the
// height fitted to them. Changes in the settings and the model are routed here to the refresh() of
// the part that shows them. When a part's content grows or shrinks, Qt posts a layout request,
// event() catches it and fitHeight() fixes the new height. The backdrop lies outside the column,
// so resizeEvent() sizes it by hand.
constexpr int Inset = 22;
constexpr int ExtraTop = 16;
constexpr int Spacing = 14;
} // namespace

SettingsView::SettingsView(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_backdrop(new Backdrop(this))
    , m_header(new SettingsHeader(model))
    , m_general(new GeneralSettings(model))
    , m_keepAwake(new KeepAwakeSettings(model))
    , m_tidy(new TidySettings(model)) {
    auto* about = new SecondaryButton(QStringLiteral("About Sorvanel"));
    about->setObjectName(QStringLiteral("aboutButton"));
    about->setSmall(true);
    about->setGlyph(Glyph::InfoCircle);
    connect(about, &QAbstractButton::clicked, this, &SettingsView::aboutRequested);
    auto* aboutRow = new QHBoxLayout;
    aboutRow->addWidget(about);
    aboutRow->addStretch(1);

    // Title and card of a section sit 8 apart, the parts of the column 14 apart.
    auto* column = new QVBoxLayout(this);
    // The top margin comes to 22 + 16 = 38, the other sides to 22.
    column->setContentsMargins(Inset, Inset + ExtraTop, Inset, Inset);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addSpacing(Spacing);
    SettingsSection::add(column, QStringLiteral("General"), m_general);
    column->addSpacing(Spacing);
    SettingsSection::add(column, QStringLiteral("Keep awake"), m_keepAwake);
    column->addSpacing(Spacing);
    SettingsSection::add(column, QStringLiteral("Tidy desktop"), m_tidy);
    column->addSpacing(Spacing);
    column->addLayout(aboutRow);

    // The backdrop is a sibling of the cards and covers the whole view, so it has to be at the
    // bottom of the stack.
    m_backdrop->lower();
    setFixedWidth(viewWidth);
    // Each card follows the settings it shows.
    const Settings& settings = model.settings();
    connect(&settings, &Settings::appearanceChanged, m_header, &SettingsHeader::refresh);
    connect(&settings, &Settings::clickActionChanged, m_general, &GeneralSettings::refresh);
    connect(&model, &AppModel::launchAtLoginChanged, m_general, &GeneralSettings::refresh);
    // One list can hold these signals only while they share a signature; a signal with other
    // arguments needs its own connect().
    for (auto signal : {&Settings::defaultMinutesChanged, &Settings::keepDisplayOnChanged,
                        &Settings::awakeOnLaunchChanged, &Settings::stopOnSleepChanged})
        connect(&settings, signal, m_keepAwake, &KeepAwakeSettings::refresh);
    for (auto signal : {&Settings::archivePathChanged, &Settings::groupingChanged, &Settings::sortByKindChanged,
                        &Settings::leaveFoldersChanged, &Settings::minAgeDaysChanged, &Settings::autoTidyChanged})
        connect(&settings, signal, m_tidy, &TidySettings::refresh);
    // The parts are built without their current values; this fills them in and sets the first
    // height.
    refresh();
}

void SettingsView::refresh() {
    m_header->refresh();
    m_general->refresh();
    m_keepAwake->refresh();
    m_tidy->refresh();
    // Comes last because the parts' new texts and hidden hints decide the height.
    fitHeight();
}

QSize SettingsView::sizeHint() const {
    return {viewWidth, layout()->totalHeightForWidth(viewWidth)};
}

void SettingsView::fitHeight() {
    // Wrapped hints make the height depend on the width, which box layouts do not report
    // through their size hints: ask for the height at the one width there is.
    layout()->activate();
    const int height = layout()->totalHeightForWidth(viewWidth);
    // Skipping an unchanged height avoids needless new layout rounds. The minimum is compared too,
    // because the view may already have the right height without being fixed to it.
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

// The base class handles the event first and its answer is returned unchanged. This is how the
// view shrinks when, say, the hint about a sleeping Mac is hidden while the window is open.
bool SettingsView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        fitHeight();
    return handled;
}

void SettingsView::resizeEvent(QResizeEvent* event) {
    m_backdrop->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void SettingsView::showEvent(QShowEvent* event) {
    // The login item may have been changed elsewhere, and the day may have turned.
    refresh();
    QWidget::showEvent(event);
}
