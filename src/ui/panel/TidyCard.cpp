// SPDX-License-Identifier: GPL-3.0-or-later
#include "TidyCard.h"

#include "AppModel.h"
#include "CountBadge.h"
#include "Counted.h"
#include "Divider.h"
#include "KeepListView.h"
#include "KeepToggle.h"
#include "OptionRow.h"
#include "PillPicker.h"
#include "QuietSwitch.h"
#include "Reveal.h"
#include "RollingLabel.h"
#include "ScheduleRows.h"
#include "SecondaryButton.h"
#include "ThemedLabel.h"
#include "TidyButton.h"
#include "TidyMark.h"
#include "UIFlag.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Used for the gaps between options, for the gap the reveal brings along, and for what
// setKeepListRoom takes off; these must agree or the list's height is reckoned wrongly.
constexpr int OptionSpacing = 10;
constexpr qreal KeepListMaxHeight = 196;
// Three rows and the field's insets: still a list, however short the screen.
constexpr qreal KeepListMinHeight = 95;
} // namespace

// Builds the widgets, lays them out, then ties them to the model. Most are made without a parent
// and get one when their layout joins the card's stack. Members are initialised in the order the
// header declares them, so m_keepList has to stay declared before m_keepReveal, which is handed
// the pointer.
TidyCard::TidyCard(AppModel& model, bool keepListOpen, QWidget* parent)
    : CardModifier(16, parent)
    , m_model(model)
    , m_stays(new UIFlag(keepListOpen, this))
    , m_mark(new TidyMark)
    , m_subtitle(new RollingLabel(12, ThemedLabel::Tone::muted))
    , m_badge(new CountBadge)
    , m_privacy(new SecondaryButton(QStringLiteral("Open Privacy Settings")))
    , m_tidy(new TidyButton)
    , m_undo(new SecondaryButton)
    , m_archive(new SecondaryButton(QStringLiteral("Finder")))
    , m_divider(new Divider)
    , m_grouping(new PillPicker)
    , m_skipFolders(new QuietSwitch(QStringLiteral("Skip folders")))
    , m_keepToggle(new KeepToggle)
    , m_keepList(new KeepListView(model, KeepListMaxHeight))
    , m_keepReveal(new Reveal(m_keepList, keepSpring, OptionSpacing))
    , m_schedule(new ScheduleRows(model)) {
    setObjectName(QStringLiteral("tidyCard"));
    m_mark->setObjectName(QStringLiteral("tidyMark"));
    m_subtitle->setObjectName(QStringLiteral("tidySubtitle"));
    m_badge->setObjectName(QStringLiteral("countBadge"));
    m_privacy->setObjectName(QStringLiteral("privacyButton"));
    m_tidy->setObjectName(QStringLiteral("tidyButton"));
    m_undo->setObjectName(QStringLiteral("undoButton"));
    m_archive->setObjectName(QStringLiteral("archiveButton"));
    m_grouping->setObjectName(QStringLiteral("groupBy"));
    m_skipFolders->setObjectName(QStringLiteral("skipFolders"));
    m_keepToggle->setObjectName(QStringLiteral("keepToggle"));
    m_keepList->setObjectName(QStringLiteral("keepList"));
    m_schedule->setObjectName(QStringLiteral("scheduleRows"));

    QVBoxLayout* stack = contentLayout();
    stack->setSpacing(14);
    stack->addLayout(buildTopRow());
    stack->addWidget(m_privacy);
    stack->addLayout(buildActions());
    stack->addWidget(m_divider);
    stack->addLayout(buildOptions());

    connect(m_stays, &UIFlag::onChanged, this, &TidyCard::showKeepList);
    // The connection reports later changes only, so a list that starts open has to be applied by
    // hand.
    showKeepList(m_stays->on());

    const TidyState& tidying = model.tidyState();
    // The signals in one braced list must have the same signature, since the loop variable takes a
    // single pointer type; one with other arguments needs its own connect.
    for (auto signal : {&TidyState::phaseChanged, &TidyState::lastTidyChanged, &TidyState::undoingChanged})
        connect(&tidying, signal, this, &TidyCard::refresh);
    const DesktopFigures& desktop = model.desktop();
    for (auto signal :
         {&DesktopFigures::countChanged, &DesktopFigures::accessChanged, &DesktopFigures::itemsChanged})
        connect(&desktop, signal, this, &TidyCard::refresh);
    for (auto signal :
         {&Settings::groupingChanged, &Settings::leaveFoldersChanged, &Settings::keepNamesChanged})
        connect(&model.settings(), signal, this, &TidyCard::refresh);
    // The first fill, after the layouts exist; from here on the signals above and showEvent keep
    // the card up to date.
    refresh();
}

void TidyCard::showEvent(QShowEvent* event) {
    // "Last tidy 5 minutes ago" has aged while the panel was closed.
    refresh();
    CardModifier::showEvent(event);
}

QLayout* TidyCard::buildTopRow() {
    m_mark->setFixedSize(38, 32);
    auto* words = new QVBoxLayout;
    words->setSpacing(1);
    words->addWidget(new ThemedLabel(QStringLiteral("Tidy desktop"), 14, QFont::DemiBold));
    words->addWidget(m_subtitle);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(m_mark, 0, Qt::AlignVCenter);
    // The words take all the spare width, which pushes the badge to the right edge.
    top->addLayout(words, 1);
    top->addWidget(m_badge, 0, Qt::AlignVCenter);
    return top;
}

QLayout* TidyCard::buildActions() {
    m_privacy->setGlyph(Glyph::LockOpen);
    m_privacy->setExpand(true);
    connect(m_privacy, &SecondaryButton::clicked, this, [this] { m_model.openPrivacySettings(); });

    m_undo->setGlyph(Glyph::ArrowUturnBackward);
    m_undo->setToolTip(QStringLiteral("Put the last tidy back on the desktop"));
    m_undo->setAccessibleName(QStringLiteral("Undo last tidy"));
    m_archive->setGlyph(Glyph::Folder);
    m_archive->setToolTip(QStringLiteral("Open the tidied files in Finder"));

    connect(m_tidy, &TidyButton::clicked, this, [this] {
        // Asked again although the button refuses clicks outside idle: a click made by code,
        // through QAbstractButton::click(), does not pass through hitButton.
        if (m_model.tidyState().phase() == TidyPhase::idle)
            m_model.tidy(false);
    });
    connect(m_undo, &SecondaryButton::clicked, this, [this] { m_model.undoLastTidy(); });
    connect(m_archive, &SecondaryButton::clicked, this, [this] { m_model.openArchive(); });

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(m_tidy, 1);
    row->addWidget(m_undo);
    row->addWidget(m_archive);
    return row;
}

QLayout* TidyCard::buildOptions() {
    m_grouping->setCompact(true);
    m_grouping->setFixedWidth(168);
    // The picker's values are the enum as int; the picked handler casts them back and refresh()
    // selects by the same int, so all three must keep to one conversion.
    m_grouping->setOptions<int>({int(Grouping::day), int(Grouping::week), int(Grouping::month)},
                                [](const int& value) {
                                    switch (Grouping(value)) {
                                    case Grouping::week:
                                        return QStringLiteral("Week");
                                    case Grouping::month:
                                        return QStringLiteral("Month");
                                    case Grouping::day:
                                        break;
                                    }
                                    return QStringLiteral("Day");
                                });
    // A pick is only written to the settings. Their groupingChanged then runs refresh(), which
    // sets the selection from the stored value.
    connect(m_grouping, &PillPicker::picked, this,
            [this](const QVariant& value) { m_model.settings().setGrouping(Grouping(value.toInt())); });
    connect(m_skipFolders, &QuietSwitch::switched, this,
            [this](bool on) { m_model.settings().setLeaveFolders(on); });
    // The toggle does not open anything itself: it flips m_stays, whose signal leads to
    // showKeepList. Code that flips the flag directly gets the same result.
    connect(m_keepToggle, &KeepToggle::clicked, m_stays, &UIFlag::toggle);

    // Spacing by hand: the keep list brings its own gap, which closes with it.
    auto* options = new QVBoxLayout;
    options->setSpacing(0);
    options->addWidget(new OptionRow(QStringLiteral("Group by"), m_grouping));
    options->addSpacing(OptionSpacing);
    options->addWidget(m_skipFolders);
    options->addSpacing(OptionSpacing);
    options->addWidget(m_keepToggle);
    options->addWidget(m_keepReveal);
    options->addSpacing(OptionSpacing);
    options->addWidget(m_schedule);
    return options;
}

// The one place that moves the toggle and the reveal, so the two cannot disagree about being open.
void TidyCard::showKeepList(bool open) {
    m_keepToggle->setOpen(open);
    m_keepReveal->setOpen(open);
}

int TidyCard::keepListShare() const {
    // Asks the reveal, not the list, so a half-open list counts with the height it has at this
    // moment.
    return m_keepReveal->heightForWidth(m_keepReveal->width());
}

void TidyCard::setKeepListRoom(int room) {
    // The gap comes off first, then the limits apply: room 150 gives 140, room 300 gives 196, and
    // room 60 gives 95. In the last case, and for zero or negative room, the list keeps its
    // minimum and takes more than it was offered.
    m_keepList->setMaxHeight(std::clamp<qreal>(room - OptionSpacing, KeepListMinHeight, KeepListMaxHeight));
}

// The order of the checks is the order of importance. Missing access hides everything else, and a
// last tidy wins over the count, even with new items on the desktop. The count is worded only when
// there is neither.
QString TidyCard::subtitle(const AppModel& model) {
    if (!model.desktop().access())
        return QStringLiteral("Allow Desktop access when macOS asks");
    if (const std::optional<QString> last = model.lastTidyText())
        return *last;
    if (model.desktop().count() == 0)
        return QStringLiteral("Nothing to tidy");
    return countedItems(model.desktop().count()) + QStringLiteral(" on your desktop");
}

// Reads the whole state anew whichever signal called, so it can run at any time and as often as
// needed, and no part depends on what changed.
void TidyCard::refresh() {
    const TidyPhase phase = m_model.tidyState().phase();
    const int count = m_model.desktop().count();
    m_mark->setPhase(phase);
    m_mark->setLocked(!m_model.desktop().access());
    m_subtitle->setText(subtitle(m_model));
    m_badge->setCount(count);
    // A hidden widget takes no room in the layout, so at 0 the words get the badge's width as
    // well.
    m_badge->setVisible(count >= 1);
    // Hangs on the same flag as the mark's lock, so the button and the lock come and go together.
    m_privacy->setVisible(!m_model.desktop().access());
    m_tidy->setPhase(phase);
    // Disabled only at rest with nothing to tidy. If the count falls to 0 during a tidy,
    // "Tidying…" and "Cleaned" stay at full strength, and the button dims once the phase is idle
    // again.
    m_tidy->setEnabled(!(phase == TidyPhase::idle && count == 0));
    // Needs a tidy to take back and no undo already under way; undoingChanged brings the card here
    // again when that ends.
    m_undo->setEnabled(m_model.tidyState().lastTidy().has_value() && !m_model.tidyState().undoing());
    m_grouping->setSelection(int(m_model.settings().grouping()));
    m_skipFolders->setOn(m_model.settings().leaveFolders());
    m_keepToggle->setKept(m_model.keptOnDesktop());
}
