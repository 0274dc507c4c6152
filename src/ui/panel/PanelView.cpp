// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelView.h"

#include "AnimationClock.h"
#include "AppModel.h"
#include "AwakeCard.h"
#include "Backdrop.h"
#include "CardShadow.h"
#include "ClockSubscription.h"
#include "PanelBanner.h"
#include "PanelFooter.h"
#include "PanelHeader.h"
#include "TidyCard.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int ContentWidth = PanelView::panelWidth - 2 * PanelView::inset;

int heightAt(const QWidget* part, int width) {
    return part->hasHeightForWidth() ? part->heightForWidth(width) : part->sizeHint().height();
}

} // namespace

PanelView::PanelView(AppModel& model, bool keepListOpen, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_backdrop(new Backdrop(this))
    , m_header(new PanelHeader(this))
    , m_awake(new AwakeCard(model, this))
    , m_tidy(new TidyCard(model, keepListOpen, this))
    , m_banner(new PanelBanner(model, this))
    , m_footer(new PanelFooter(this))
    , m_frames(new ClockSubscription(this, [this](double) { layoutParts(); })) {
    setObjectName(QStringLiteral("panel"));
    connect(m_footer, &PanelFooter::settingsRequested, this, &PanelView::settingsRequested);
    m_backdrop->lower();
    m_banner->hide();
    setFixedWidth(panelWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The footer is last among the parts, so a banner sliding up from below passes under it.
    m_footer->raise();
    // A card keeps its shadow right beneath it among its siblings.
    const QObjectList& parts = children();
    const qsizetype below = parts.indexOf(m_banner) - 1;
    if (below >= 0)
        m_bannerShadow = dynamic_cast<CardShadow*>(parts.at(below));

    const AwakeSession& session = model.awake();
    connect(&session, &AwakeSession::activeChanged, this,
            [this] { m_backdrop->setAwake(m_model.awake().active()); });
    for (auto signal : {&AwakeSession::activeChanged, &AwakeSession::untilChanged, &AwakeSession::nowChanged})
        connect(&session, signal, this, [this] { m_header->refresh(m_model); });
    connect(&model, &AppModel::flashChanged, this, &PanelView::refreshBanner);
    connect(&model.tidyState(), &TidyState::lastTidyChanged, this, &PanelView::refreshBanner);
    refresh();
}

void PanelView::refresh() {
    m_backdrop->setAwake(m_model.awake().active());
    m_header->refresh(m_model);
    refreshBanner();
}

void PanelView::refreshBanner() {
    const std::optional<QString> flash = m_model.flash();
    // A leaving banner keeps its last words while it slides away.
    m_banner->refresh(flash.value_or(m_banner->text()));
    showBanner(flash.has_value());
    fitKeepList();
    layoutParts();
}

void PanelView::showBanner(bool shown) {
    if (shown == m_bannerWanted)
        return;
    m_bannerWanted = shown;
    const double now = AnimationClock::shared().now();
    if (isVisible())
        m_bannerPresence.setTarget(shown ? 1 : 0, now);
    else
        m_bannerPresence.jumpTo(shown ? 1 : 0);
    if (shown)
        m_banner->show();
    m_frames->setWanted(m_bannerPresence.moving(now));
}

bool PanelView::animating() const {
    return m_bannerPresence.moving(AnimationClock::shared().now());
}

PanelView::Placement PanelView::place() const {
    return place(m_bannerPresence.value(AnimationClock::shared().now()));
}

PanelView::Placement PanelView::place(double bannerShown) const {
    Placement p{};
    p.bannerShown = std::clamp(bannerShown, 0.0, 1.0);
    p.header = inset;
    p.awake = p.header + m_header->sizeHint().height() + spacing;
    p.tidy = p.awake + heightAt(m_awake, ContentWidth) + spacing;
    const int bannerSlot = p.tidy + heightAt(m_tidy, ContentWidth) + spacing;
    const int bannerHeight = heightAt(m_banner, ContentWidth);
    const int footerHeight = m_footer->sizeHint().height();
    p.footer = bannerSlot + int(std::lround(p.bannerShown * (bannerHeight + spacing)));
    // The banner rises from the panel's bottom edge into its place as it fades in.
    p.banner = bannerSlot + int(std::lround((1 - p.bannerShown) * (spacing + footerHeight)));
    p.total = p.footer + footerHeight + inset;
    return p;
}

int PanelView::contentHeight() const {
    return place().total;
}

QSize PanelView::sizeHint() const {
    return {panelWidth, contentHeight()};
}

QSize PanelView::minimumSizeHint() const {
    return sizeHint();
}

void PanelView::setHeightLimit(int limit) {
    if (limit == m_heightLimit)
        return;
    m_heightLimit = limit;
    fitKeepList();
    layoutParts();
}

void PanelView::fitKeepList() {
    if (m_heightLimit <= 0) {
        m_tidy->setKeepListRoom(std::numeric_limits<int>::max());
        return;
    }
    // Everything but the keep list, with the banner where it is going: the list takes the rest.
    // Measured on a settled layout only (the panel about to open, the banner changing), where
    // the card's height and the list's share agree.
    const int others = place(m_bannerPresence.target()).total - m_tidy->keepListShare();
    m_tidy->setKeepListRoom(m_heightLimit - others);
}

void PanelView::layoutParts() {
    const Placement p = place();
    m_header->setGeometry(inset, p.header, ContentWidth, m_header->sizeHint().height());
    m_awake->setGeometry(inset, p.awake, ContentWidth, heightAt(m_awake, ContentWidth));
    m_tidy->setGeometry(inset, p.tidy, ContentWidth, heightAt(m_tidy, ContentWidth));
    m_banner->setGeometry(inset, p.banner, ContentWidth, heightAt(m_banner, ContentWidth));
    m_footer->setGeometry(inset, p.footer, ContentWidth, m_footer->sizeHint().height());
    placeBackdrop(std::max(p.total, place(m_bannerPresence.target()).total));

    if (animating()) {
        fadeBanner(p.bannerShown);
    } else {
        m_frames->setWanted(false);
        fadeBanner(1);
        if (!m_bannerWanted)
            m_banner->hide();
    }

    if (p.total != m_reportedHeight) {
        m_reportedHeight = p.total;
        updateGeometry();
        if (isWindow())
            resize(panelWidth, p.total);
        Q_EMIT contentHeightChanged(p.total);
    }
}

void PanelView::placeBackdrop(int contentHeight) {
    // Composing the marble for a new size is far slower than a frame. So that the panel can
    // grow and shrink smoothly, the backdrop is a little taller than needed (cut off at the
    // bottom) and changes its size only in steps, with room to spare either way.
    const int needed = std::max(contentHeight, height());
    const int excess = m_backdrop->height() - needed;
    if (excess >= 0 && excess < 2 * backdropStep && m_backdrop->width() == width())
        return;
    const int stepped = (needed + backdropStep - 1) / backdropStep * backdropStep + backdropStep;
    m_backdrop->setGeometry(0, 0, width(), stepped);
}

void PanelView::fadeBanner(qreal opacity) {
    // The card's shadow is a sibling of its own and fades with it. A fully opaque banner
    // goes without an effect, which costs an offscreen picture per frame.
    for (QWidget* part : {static_cast<QWidget*>(m_banner), static_cast<QWidget*>(m_bannerShadow.data())}) {
        if (!part)
            continue;
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(part->graphicsEffect());
        if (opacity >= 1) {
            if (effect)
                part->setGraphicsEffect(nullptr); // deletes it
            continue;
        }
        if (!effect) {
            effect = new QGraphicsOpacityEffect(part);
            part->setGraphicsEffect(effect);
        }
        effect->setOpacity(opacity);
    }
}

bool PanelView::event(QEvent* event) {
    // A part that changed its size asks its parent to lay it out again.
    if (event->type() == QEvent::LayoutRequest)
        layoutParts();
    return QWidget::event(event);
}

void PanelView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutParts();
}
