// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Theme.h"

#include <QVariant>
#include <QWidget>

#include <functional>

class PillMenuAccessible;
class QMenu;

// A pop-up choice shown as a quiet capsule with the current label and an up-down chevron.
// Clicking opens a menu of the options, the current one ticked; choosing one sets the
// selection and emits `picked`. A selection outside the options still shows its label,
// and then no item is ticked.
class PillMenu : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QVariant selection READ selection WRITE setSelection NOTIFY selectionChanged)
public:
    using Label = std::function<QString(const QVariant&)>;

    explicit PillMenu(QWidget* parent = nullptr);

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
    QString currentLabel() const { return label(m_selection); }

    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant& selection);

    // The menu as it opens now, one action per option; the caller owns it.
    QMenu* buildMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void selectionChanged(const QVariant& selection);
    void picked(const QVariant& option);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class PillMenuAccessible;
    void open();

    QVariantList m_options;
    Label m_label;
    QVariant m_selection;
};
