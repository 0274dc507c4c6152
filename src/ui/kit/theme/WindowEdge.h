// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

// A hairline in the scheme's separator colour around the inside of a frameless window,
// drawn over its content. It stands in for the shadow that only a compositor draws: shown
// while none runs, so a light panel does not melt into a light wallpaper.
class WindowEdge : public QWidget {
    Q_OBJECT
public:
    // Follows `window`'s size and stays above its content.
    explicit WindowEdge(QWidget* window);

    // Shows the edge exactly when no compositor draws shadows (asked each time).
    void showWhereNoShadow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_window;
};
