// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CardModifier.h"

class AppModel;
class BlinkingEye;
class PillPicker;
class QuietSwitch;
class ToggleSwitch;
class ThemedLabel;

// The Keep Awake card of the panel: the blinking eye, the state in words, the on/off switch,
// the duration pills and the two Keep Awake settings.
class AwakeCard : public CardModifier {
    Q_OBJECT
public:
    explicit AwakeCard(AppModel& model, QWidget* parent = nullptr);

    void refresh();

    // A duration on a pill: "∞" for 0, whole hours from 60 minutes on ("2h"), else "15m".
    static QString durationLabel(int minutes);

private:
    void pick(int minutes);

    AppModel& m_model;
    BlinkingEye* m_eye;
    ThemedLabel* m_headline;
    ToggleSwitch* m_switch;
    PillPicker* m_durations;
    QuietSwitch* m_screenOn;
    QuietSwitch* m_atStartup;
};
