// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

// The marble pattern of the backdrop: seven soft blobs and nine thin veins with a glow.
// The picture depends only on the size and the scheme, so it is computed once per pair.
class MarbleVeins : public QWidget {
    Q_OBJECT
public:
    explicit MarbleVeins(QWidget* parent = nullptr);

    // The pattern for a canvas of `size` points, at `devicePixelRatio`; cached.
    static QImage picture(const QSize& size, bool dark, qreal devicePixelRatio);
    // Draws it without the cache.
    static QImage render(const QSize& size, bool dark, qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;
};
