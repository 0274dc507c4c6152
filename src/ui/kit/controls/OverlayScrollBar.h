// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QScrollBar>

class QAbstractScrollArea;

// A thin vertical scroll bar in the scheme's own colours that floats over the right edge of
// a scroll area instead of taking a strip beside it, so the view keeps its width and its
// backdrop shows under the bar. It drives the area's own (hidden) scroll bar and follows
// it; it shows only while there is something to scroll. Give the area its widget first.
class OverlayScrollBar : public QScrollBar {
    Q_OBJECT
public:
    static constexpr int barWidth = 12;

    explicit OverlayScrollBar(QAbstractScrollArea* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void follow();
    void place();
    void restyle();
    // The area's content where it has one, whose scheme the bar takes.
    const QWidget* scrolled() const;

    QPointer<QAbstractScrollArea> m_area;
};
