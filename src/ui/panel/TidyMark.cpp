// SPDX-License-Identifier: GPL-3.0-or-later
#include "TidyMark.h"

#include "AnimationClock.h"
#include "ClockSubscription.h"
#include "SoftShadow.h"
#include "Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The symbol's separate parts (the three stars of the sparkles), for the working pulse.
// A subpath lying inside another one's bounds is a hole of it and stays with it.
QList<QPainterPath> parts(const QPainterPath& path) {
    // Works in two passes: cut the path at every move-to, then put holes back with the shape they
    // belong to. Filled separately, a hole would be painted as a solid patch.
    QList<QPainterPath> subpaths;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            subpaths.append(QPainterPath());
            // A new path starts with the odd-even rule, so the symbol's own rule is carried over
            // to keep its holes as they were.
            subpaths.last().setFillRule(path.fillRule());
            subpaths.last().moveTo(e);
        } else if (e.isLineTo()) {
            subpaths.last().lineTo(e);
        } else if (e.isCurveTo()) {
            // Qt stores a cubic curve as three elements, the first control point and then two data
            // elements, so two are read ahead and skipped.
            subpaths.last().cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
        }
    }
    QList<QPainterPath> result;
    QList<QRectF> bounds;
    for (const QPainterPath& sub : subpaths) {
        const QRectF r = sub.boundingRect();
        bool merged = false;
        for (qsizetype k = 0; k < result.size() && !merged; ++k) {
            // Tested both ways round, because a hole may come before or after its outline in the
            // path. Only bounding boxes are compared.
            if (bounds[k].contains(r) || r.contains(bounds[k])) {
                result[k].addPath(sub);
                bounds[k] = bounds[k].united(r);
                merged = true;
            }
        }
        if (!merged) {
            result.append(sub);
            bounds.append(r);
        }
    }
    return result;
}

// Brightness of part `index` of `count` while working: the highlight runs across the parts
// and back, the others stay dimmed.
qreal pulse(int index, int count, double seconds) {
    // With one part there is nothing to run across, and the span below would be 0, so the whole
    // symbol brightens and dims instead.
    if (count <= 1) {
        const double period = 4 * TidyMark::pulseStepSeconds;
        const double wave = 0.5 + 0.5 * std::cos(2 * M_PI * seconds / period);
        return 0.35 + 0.65 * wave;
    }
    const double span = count - 1;
    // The position runs up and then back down. With three parts the span is 2 and a round takes 4
    // steps: steps 0, 1, 2 and 3 give 0, 1, 2 and, folded back, 4 - 3 = 1.
    double along = std::fmod(seconds / TidyMark::pulseStepSeconds, 2 * span);
    if (along > span)
        along = 2 * span - along;
    // Brightness falls off over a distance of one part. At position 0.5 the first two parts both
    // have 0.35 + 0.65 * 0.5 = 0.675, and the third has 0.35.
    return 0.35 + 0.65 * std::max(0.0, 1 - std::abs(along - index));
}

// A kick that rises, dips a little below and settles, from the same spring as the phase.
qreal bounce(double elapsed) {
    if (elapsed < 0 || elapsed > TidyMark::bounceSeconds)
        return 0;
    const Spring spring{0.3, 0.5};
    const double h = 1e-3;
    // Uses the spring's speed, taken over a thousandth of a second, rather than its value: speed
    // returns to 0 as the spring settles, so no lasting change of size remains, and it is negative
    // while the spring swings back, which makes the dip.
    const double speed = (spring.value(elapsed + h) - spring.value(elapsed)) / h;
    return speed / 6.0; // peak speed of this spring is about 6 per second
}

} // namespace

TidyMark::TidyMark(QWidget* parent)
    : QWidget(parent)
    , m_clock(new ClockSubscription(this, [this](double seconds) {
        update();
        // Each frame decides whether another is needed, so the clock is let go once everything has
        // settled; changed() asks for it again.
        m_clock->setWanted(moving(seconds));
    })) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Both looks start equal, so there is no earlier symbol to replace.
    m_look = m_previous = lookFor(m_phase, m_locked);
}

TidyMark::Look TidyMark::lookFor(TidyPhase phase, bool locked) {
    const bool done = phase == TidyPhase::done;
    Look look;
    // The lock wins over the checkmark, but size, weight and gold still follow the phase. A locked
    // mark can therefore change its look while keeping its symbol, which paintAt treats
    // separately.
    look.glyph = locked ? Glyph::Lock : (done ? Glyph::Checkmark : Glyph::Sparkles);
    look.done = done;
    look.pointSize = done ? 20 : 22;
    look.weight = done ? QFont::Bold : QFont::Normal;
    return look;
}

void TidyMark::setPhase(TidyPhase phase) {
    if (m_phase == phase)
        return;
    const bool wasDone = m_phase == TidyPhase::done;
    m_phase = phase;
    // The kick comes on entering and on leaving done; going from idle to working gives none.
    changed(true, wasDone != (phase == TidyPhase::done));
}

void TidyMark::setLocked(bool locked) {
    if (m_locked == locked)
        return;
    m_locked = locked;
    changed(false, false);
}

void TidyMark::changed(bool phaseChanged, bool doneChanged) {
    const double now = AnimationClock::shared().now();
    const Look next = lookFor(m_phase, m_locked);
    // Idle and working have equal looks, so a step between them only changes the scale and
    // replaces no symbol.
    if (!(next == m_look)) {
        m_previous = m_look;
        m_look = next;
        // Starts over even in mid-replace, with the look that was current as the outgoing one.
        m_replace.jumpTo(0);
        m_replace.setTarget(1, now);
    }
    if (phaseChanged)
        m_scale.setTarget(m_phase == TidyPhase::working ? workingScale : 1, now);
    if (doneChanged)
        m_bounceStart = now;
    // Without this the springs would have new targets but no frames to show them moving.
    m_clock->setWanted(moving(now));
    update();
}

bool TidyMark::moving(double seconds) const {
    // Working counts as moving for as long as it lasts, since its pulse has no end; the other
    // three run out by themselves.
    return m_phase == TidyPhase::working || m_scale.moving(seconds) || m_replace.moving(seconds) ||
           seconds - m_bounceStart < bounceSeconds;
}

bool TidyMark::animating() const {
    return m_clock->attached();
}

void TidyMark::drawLook(QPainter& painter, const Look& look, qreal opacity, qreal scale,
                        double seconds) const {
    if (opacity <= 0 || scale <= 0)
        return;
    const Theme theme = Theme::of(this);
    const qreal side = Glyphs::side(look.pointSize);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const QRectF box(centre.x() - side / 2, centre.y() - side / 2, side, side);
    const QPainterPath path = Glyphs::path(look.glyph, box, look.weight);
    const QRectF bounds = path.boundingRect();
    const QBrush fill = look.done ? QBrush(theme.dark ? theme.metallic(bounds) : Theme::deepGold(bounds))
                                  : QBrush(theme.text());
    painter.save();
    // The replace value may pass 1, but an opacity may not, so it is capped here while the scale
    // is left free.
    painter.setOpacity(painter.opacity() * std::min<qreal>(opacity, 1));
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    if (look.done) {
        QColor glow = theme.gold();
        glow.setAlphaF(0.6f);
        SoftShadow::paint(painter, path, glow, 6);
    }
    // Goes by the current phase, not by the look being drawn, so an outgoing symbol pulses too
    // while the mark is working.
    if (m_phase == TidyPhase::working) {
        const auto pieces = parts(path);
        for (int i = 0; i < pieces.size(); ++i) {
            painter.save();
            painter.setOpacity(painter.opacity() * pulse(i, int(pieces.size()), seconds));
            painter.fillPath(pieces[i], fill);
            painter.restore();
        }
    } else {
        painter.fillPath(path, fill);
    }
    painter.restore();
}

void TidyMark::paintAt(QPainter& painter, double seconds) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The kick multiplies the phase's scale, so it works at either size; at its peak of about 1
    // the mark is 18 percent larger.
    const qreal overall = m_scale.value(seconds) * (1 + 0.18 * bounce(seconds - m_bounceStart));
    // The spring may overshoot up to 1.2, which lets the new symbol swell a little: k = 1.1 draws
    // it at 0.5 + 0.55 = 1.05 of its size. From 1 on the old symbol is no longer drawn.
    const qreal k = std::clamp(m_replace.value(seconds), 0.0, 1.2);
    const bool sameSymbol = m_previous.glyph == m_look.glyph;
    if (k < 1) {
        // The symbol's own replace: the old one shrinks away as the new one grows in;
        // a lock whose fill alone changes simply cross-fades.
        drawLook(painter, m_previous, 1 - k, overall * (sameSymbol ? 1 : 1 - 0.5 * k), seconds);
    }
    drawLook(painter, m_look, k, overall * (sameSymbol ? 1 : 0.5 + 0.5 * k), seconds);
    painter.restore();
}

void TidyMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The time is read once and passed down, so scale, replace, kick and pulse all belong to the
    // same moment.
    paintAt(p, AnimationClock::shared().now());
}
