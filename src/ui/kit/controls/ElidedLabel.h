// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// One line of text that gives up its middle ("~/Documents/…/Desktop") when the row has too
// little room, so both the start and the end of a path stay readable.
class ElidedLabel : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("accessibleRole", "label")
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit ElidedLabel(qreal points, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // The text as it fits the label's width now.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
