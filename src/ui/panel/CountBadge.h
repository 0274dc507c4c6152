// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class ClockSubscription;

// The number of desktop items waiting, on a quiet capsule edged with the gold shimmer.
class CountBadge : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("accessibleRole", "label")
    Q_PROPERTY(int count READ count WRITE setCount)
    Q_PROPERTY(QString text READ text)
public:
    explicit CountBadge(QWidget* parent = nullptr);

    int count() const { return m_count; }
    void setCount(int count);
    QString text() const { return QString::number(m_count); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count = 0;
    ClockSubscription* m_frames;
    bool m_bandShown = false;
};
