// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SpringValue.h"

#include <QPointer>
#include <QWidget>

class AppModel;
class AwakeCard;
class Backdrop;
class CardShadow;
class ClockSubscription;
class PanelBanner;
class PanelFooter;
class PanelHeader;
class TidyCard;

// The content of the panel that opens from the tray icon: header, Keep Awake card, tidy
// card, the banner while the model has a message, and the footer, on the backdrop. 360
// wide; as tall as its content, which it reports through its size hint (and
// contentHeightChanged) whenever that changes, so the window holding it can follow.
// Everything shown comes from the model; every control writes through the model.
class PanelView : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 360;
    static constexpr int inset = 12;
    static constexpr int spacing = 10;
    // The banner's arrival and departure.
    static constexpr Spring bannerSpring{0.25, 1};
    // The backdrop's height changes in steps of this many points.
    static constexpr int backdropStep = 128;

    // `keepListOpen`: the keep list starts open (a preview option).
    explicit PanelView(AppModel& model, bool keepListOpen = false, QWidget* parent = nullptr);

    // Re-reads the scheme, the header and the banner; the cards follow the model themselves.
    void refresh();

    // Whether a spring of the panel's own (the banner) is still moving.
    bool animating() const;
    int contentHeight() const;

    // The tallest the panel may be (the height of the screen's free area; 0 for no limit):
    // the keep list gives up rows to stay within it.
    void setHeightLimit(int limit);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void contentHeightChanged(int height);
    // The footer's Settings button: the shell opens the settings window.
    void settingsRequested();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshBanner();
    struct Placement {
        int header, awake, tidy, banner, footer, total;
        qreal bannerShown;
    };
    Placement place() const;
    Placement place(double bannerShown) const;
    void layoutParts();
    void fitKeepList();
    void placeBackdrop(int contentHeight);
    void fadeBanner(qreal opacity);
    void showBanner(bool shown);

    AppModel& m_model;
    Backdrop* m_backdrop;
    PanelHeader* m_header;
    AwakeCard* m_awake;
    TidyCard* m_tidy;
    PanelBanner* m_banner;
    PanelFooter* m_footer;
    QPointer<CardShadow> m_bannerShadow;
    SpringValue m_bannerPresence{bannerSpring, 0};
    ClockSubscription* m_frames;
    bool m_bannerWanted = false;
    int m_reportedHeight = -1;
    int m_heightLimit = 0;
};
