// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CardModifier.h"
#include "Spring.h"

class AppModel;
class CountBadge;
class Divider;
class KeepListView;
class KeepToggle;
class PillPicker;
class QuietSwitch;
class Reveal;
class RollingLabel;
class ScheduleRows;
class SecondaryButton;
class TidyButton;
class TidyMark;
class UIFlag;

// The desktop-tidy card of the panel: the tidy mark with what there is to tidy, the way to
// desktop access when it is missing, the tidy, undo and archive buttons, and the options:
// grouping, folders, the keep list behind its toggle, and the schedule.
class TidyCard : public CardModifier {
    Q_OBJECT
public:
    static constexpr Spring keepSpring{0.25, 1};

    // `keepListOpen`: the keep list starts open (a preview option).
    explicit TidyCard(AppModel& model, bool keepListOpen = false, QWidget* parent = nullptr);

    void refresh();

    // The height the keep list takes with its gap while open (less while it opens or closes,
    // none when closed), and the room it may take: on a short screen the list scrolls
    // within less than its usual height, down to a few rows.
    int keepListShare() const;
    void setKeepListRoom(int room);

    // The line under "Tidy desktop".
    static QString subtitle(const AppModel& model);

    // Whether the keep list is open; lives as long as the card.
    UIFlag* stays() const { return m_stays; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLayout* buildTopRow();
    QLayout* buildActions();
    QLayout* buildOptions();
    void showKeepList(bool open);

    AppModel& m_model;
    UIFlag* m_stays;
    TidyMark* m_mark;
    RollingLabel* m_subtitle;
    CountBadge* m_badge;
    SecondaryButton* m_privacy;
    TidyButton* m_tidy;
    SecondaryButton* m_undo;
    SecondaryButton* m_archive;
    Divider* m_divider;
    PillPicker* m_grouping;
    QuietSwitch* m_skipFolders;
    KeepToggle* m_keepToggle;
    KeepListView* m_keepList;
    Reveal* m_keepReveal;
    ScheduleRows* m_schedule;
};
