// SPDX-License-Identifier: GPL-3.0-or-later
#include "AwakeCard.h"
#include "AwakeText.h"

#include "AppModel.h"
#include "BlinkingEye.h"
#include "PillPicker.h"
#include "QuietSwitch.h"
#include "ThemedLabel.h"
#include "ToggleSwitch.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// Shows the Keep Awake state and lets the user change it. Clicks on the switch and the pills start
// or stop a session through the model, while the two quiet switches write to the settings. The
// handlers do not touch the widgets: the session's and the settings' change signals lead to
// refresh(), which reads everything again and sets the eye, the words, the switches and the lit
// pill together.
AwakeCard::AwakeCard(AppModel& model, QWidget* parent)
    : CardModifier(16, parent)
    , m_model(model)
    , m_eye(new BlinkingEye)
    , m_headline(new ThemedLabel(QString(), 12, QFont::Normal, ThemedLabel::Tone::muted))
    , m_switch(new ToggleSwitch(ToggleSwitch::Size::Regular))
    , m_durations(new PillPicker)
    , m_screenOn(new QuietSwitch(QStringLiteral("Keep the screen on")))
    , m_atStartup(new QuietSwitch(QStringLiteral("Turn on at startup"))) {
    setObjectName(QStringLiteral("awakeCard"));
    m_eye->setObjectName(QStringLiteral("awakeEye"));
    m_headline->setObjectName(QStringLiteral("awakeSubtitle"));
    m_switch->setObjectName(QStringLiteral("awakeSwitch"));
    m_durations->setObjectName(QStringLiteral("awakeDurations"));
    m_screenOn->setObjectName(QStringLiteral("keepScreenOn"));
    m_atStartup->setObjectName(QStringLiteral("turnOnAtStartup"));

    m_eye->setLineWidth(2);
    m_eye->setFixedSize(38, 32);
    m_switch->setAccessibleName(QStringLiteral("Keep awake"));
    m_durations->setAccessibleName(QStringLiteral("Keep awake for"));
    // Each option is a number of minutes. The pill shows the short durationLabel(), and the spoken
    // label comes from AwakeText::durationTitle() instead.
    m_durations->setOptions<int>(AwakeText::durations(), &AwakeCard::durationLabel);
    m_durations->setSpokenLabels(
        [](const QVariant& minutes) { return AwakeText::durationTitle(minutes.toInt()); });

    auto* words = new QVBoxLayout;
    words->setSpacing(1);
    words->addWidget(new ThemedLabel(QStringLiteral("Keep awake"), 14, QFont::DemiBold));
    words->addWidget(m_headline);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(m_eye, 0, Qt::AlignVCenter);
    top->addLayout(words);
    top->addStretch(1);
    top->addWidget(m_switch, 0, Qt::AlignVCenter);

    auto* settings = new QVBoxLayout;
    settings->setSpacing(8);
    settings->addWidget(m_screenOn);
    settings->addWidget(m_atStartup);

    QVBoxLayout* stack = contentLayout();
    stack->setSpacing(14);
    stack->addLayout(top);
    stack->addWidget(m_durations);
    stack->addLayout(settings);

    // The switch carries no duration of its own, so turning it on takes the default minutes from
    // the settings; the pills go through pick() with theirs.
    connect(m_switch, &ToggleSwitch::clicked, this, [this](bool on) {
        if (on)
            m_model.startAwake(m_model.settings().defaultMinutes());
        else
            m_model.stopAwake();
    });
    connect(m_durations, &PillPicker::picked, this, [this](const QVariant& option) { pick(option.toInt()); });
    connect(m_screenOn, &QuietSwitch::switched, this,
            [this](bool on) { m_model.settings().setKeepDisplayOn(on); });
    connect(m_atStartup, &QuietSwitch::switched, this,
            [this](bool on) { m_model.settings().setAwakeOnLaunch(on); });

    // A session's end time can change while it stays active, for instance when another pill is
    // pressed, so activeChanged alone would not be enough to keep the words and the lit pill
    // current.
    const AwakeSession& session = model.awake();
    for (auto signal :
         {&AwakeSession::activeChanged, &AwakeSession::pendingChanged, &AwakeSession::untilChanged})
        connect(&session, signal, this, &AwakeCard::refresh);
    for (auto signal : {&Settings::keepDisplayOnChanged, &Settings::awakeOnLaunchChanged})
        connect(&model.settings(), signal, this, &AwakeCard::refresh);
    // Nothing has been signalled yet, so the first state is read by hand.
    refresh();
}

QString AwakeCard::durationLabel(int minutes) {
    // Zero is tested first because it means no time limit; further down it would read "0m".
    if (minutes == 0)
        return QString(QChar(0x221E));
    // The division drops the remainder: 120 gives "2h", but 90 gives "1h", and 59 stays "59m".
    if (minutes >= 60)
        return QString::number(minutes / 60) + QLatin1Char('h');
    return QString::number(minutes) + QLatin1Char('m');
}

// Both conditions matter. With a 60-minute session running, 60 stops it and 120 starts a session
// of 120 minutes; with none running, a matching number of minutes must still start one.
void AwakeCard::pick(int minutes) {
    // The lit pill is the running session: pressing it again ends the session.
    if (m_model.awake().active() && minutes == m_model.awake().minutes())
        m_model.stopAwake();
    else
        m_model.startAwake(minutes);
}

void AwakeCard::refresh() {
    const bool awake = m_model.awake().active();
    m_eye->setOpen(awake);
    m_headline->setText(awake ? m_model.awakeHeadline() : QStringLiteral("Your Mac sleeps as normal"));
    // Asked for and not yet granted: the switch already shows what was asked, and a click
    // on it takes the request back.
    m_switch->setChecked(awake || m_model.awake().pending());
    // With no session the selection is -1, since 0 is itself a duration and would stand for the
    // endless one.
    m_durations->setSelection(awake ? m_model.awake().minutes() : -1);
    m_screenOn->setOn(m_model.settings().keepDisplayOn());
    m_atStartup->setOn(m_model.settings().awakeOnLaunch());
}
