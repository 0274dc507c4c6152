// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class ClockSubscription;

// The content of a toast: a capsule holding the symbol in a small gold circle, the title
// and, when there is one, a detail line; edged by the gold shimmer and lifted by a shadow
// that falls into the transparent margin around it.
class ToastView : public QWidget {
    Q_OBJECT
public:
    // Room around the capsule for its shadow.
    static constexpr qreal margin = 24;
    static constexpr qreal circleSide = 26;
    static constexpr qreal symbolSize = 12;
    static constexpr qreal titleSize = 13;
    static constexpr qreal detailSize = 11.5;
    static constexpr qreal leadingPadding = 9;
    static constexpr qreal trailingPadding = 14;
    static constexpr qreal verticalPadding = 9;
    static constexpr qreal rowSpacing = 11;
    static constexpr qreal lineSpacing = 1;
    static constexpr qreal columnTrailing = 6;
    // A detail or title longer than this is cut with an ellipsis, so a toast never runs
    // off the screen.
    static constexpr qreal maxTextWidth = 420;
    static constexpr qreal shadowRadius = 16;
    static constexpr qreal shadowDown = 6;

    ToastView(const QString& title, const QString& detail, const QString& symbol, QWidget* parent = nullptr);

    // Where nothing can show through the window (no compositor), the capsule is drawn on a
    // solid base, as it would look over a plain desktop, rather than dimmed by its alpha.
    void setOpaque(bool opaque);
    bool opaque() const { return m_opaque; }

    QString title() const { return m_title; }
    QString detail() const { return m_detail; }
    QString symbol() const { return m_symbol; }

    // The capsule inside the view, in the view's coordinates.
    QRectF capsule() const;
    // Where no compositor runs: the window's shape, the capsule with its edge line around
    // it, as whole pixels (those at least half covered).
    QRegion opaqueShape() const;
    // The colour of that edge line: the scheme's separator over the solid base.
    static QColor edgeColour(bool dark);
    QSize sizeHint() const override;

    static QColor shadowColour(bool dark);
    static QColor solidBase(bool dark);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF capsuleSize() const;
    qreal textWidth() const;
    void paintShadow(QPainter& painter);
    void onTick(double seconds);

    QString m_title;
    QString m_detail;
    QString m_symbol;
    bool m_opaque = false;
    ClockSubscription* m_frames;
    bool m_bandShown = false;
    // Made once per resolution and scheme.
    QImage m_shadow;
};
