// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Theme.h"

#include <QVariant>
#include <QWidget>

#include <functional>

class Transition;

// A segmented choice: one pill per option on a quiet capsule track; the selected one sits
// on a white capsule. Options are told apart by value (QVariant equality), so a selection
// that equals none of them lights no pill.
//
// Pressing a pill shows it selected and then emits `picked`, even when it already was the
// selection: a listener may answer by setting another selection (the panel's duration pills
// switch Keep Awake off that way).
//
// From the keyboard it is one stop in the Tab chain: the arrow keys pick the neighbouring
// pill, Space and Return press the selected one again.
class PillPicker : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QVariant selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(bool compact READ compact WRITE setCompact)
public:
    using Label = std::function<QString(const QVariant&)>;

    explicit PillPicker(QWidget* parent = nullptr);

    void setOptions(const QVariantList& options, Label label);
    template<class T>
    void setOptions(const QList<T>& options, std::function<QString(const T&)> label) {
        QVariantList values;
        for (const T& option : options)
            values.append(QVariant::fromValue(option));
        setOptions(values, [label](const QVariant& value) { return label(value.value<T>()); });
    }
    QVariantList options() const { return m_options; }
    QString label(const QVariant& option) const { return m_label ? m_label(option) : option.toString(); }
    // What a screen reader says for a pill whose drawn label is a short form ("5m"): by
    // default the label itself.
    void setSpokenLabels(Label spoken) { m_spoken = std::move(spoken); }
    QString spokenLabel(const QVariant& option) const { return m_spoken ? m_spoken(option) : label(option); }

    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant& selection);
    // The pill of the selection, or -1 when it matches none.
    int selectedIndex() const;
    // As a press on pill `index`: selects it and emits `picked`.
    void press(int index);

    bool compact() const { return m_compact; }
    void setCompact(bool compact);

    // Each pill's rectangle: all alike where every label fits one with some padding, else
    // sized to their labels.
    QRectF cellRect(int index) const;
    // The labels' point size: the picker's own, or the kit's smallest where the labels need
    // it to fit the width.
    qreal textSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void selectionChanged(const QVariant& selection);
    void picked(const QVariant& option);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int cellAt(QPointF pos) const;
    void pick(int index);
    qreal fontSize() const { return m_compact ? 11.5 : 12; }
    QList<qreal> labelWidths(qreal size) const;
    qreal roomForCells() const;
    void paintHighlight(QPainter& painter, const QRectF& cell, qreal opacity, bool dark) const;

    QVariantList m_options;
    Label m_label;
    Label m_spoken;
    QVariant m_selection;
    bool m_compact = false;
    int m_pressed = -1;
    // The highlight fades from the pill it leaves to the pill it reaches.
    int m_leaving = -1;
    Transition* m_arrival;
};
