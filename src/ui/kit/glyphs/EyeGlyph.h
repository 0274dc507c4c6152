// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBrush>
#include <QColor>
#include <QLinearGradient>
#include <QWidget>

#include <functional>
#include <optional>

class ClockSubscription;

// The eye in colour: an outline, and when open a filled iris, a dark pupil and a white
// glint, with a bright sheen sweeping across the iris once every six seconds.
class EyeGlyph : public QWidget {
    Q_OBJECT
public:
    // The iris fill for the iris's bounding square (a gradient in every use).
    using IrisFill = std::function<QBrush(const QRectF& iris)>;

    struct Style {
        bool open = true;
        QColor color = Qt::black;
        IrisFill iris;
        QColor pupil = QColor(14, 14, 18);
        qreal lineWidth = 2;
        bool glint = true;
    };

    static constexpr double sheenPeriod = 6;
    static constexpr double sheenSeconds = 0.9;

    explicit EyeGlyph(QWidget* parent = nullptr);

    void setStyle(const Style& style);
    const Style& style() const { return m_style; }
    // Whether this view is on the shared clock now (open, glint, visible).
    bool animating() const;

    // Seconds into the current sheen, or nothing while no sheen is crossing the iris.
    static std::optional<double> sheenPhase(double seconds);
    // The band across the iris square `iris` at `phase` seconds into the sheen.
    static QLinearGradient sheen(const QRectF& iris, double phase);
    static qreal sheenCentre(const QRectF& iris, double phase);

    // Draws the glyph into (0, 0, size); `seconds` is given only to a redrawing glyph.
    static void draw(QPainter& painter, const QSizeF& size, const Style& style,
                     std::optional<double> seconds = std::nullopt);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onTick(double seconds);

    Style m_style;
    ClockSubscription* m_clock;
    bool m_sheenShown = false;
};
