// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QDialog>

struct Theme;

// The about box: the eye icon, the name, the version and one line of credits, on a card of
// the program's colour scheme like its other surfaces. It brings no taskbar entry of its own.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    static const QString credits;

    explicit AboutDialog(QWidget* parent = nullptr);

    QString versionText() const;

    // Its colours in a scheme, all opaque: the card, the name, and the version and credits
    // (secondary text, kept readable on the card).
    struct Colours {
        QColor surface, text, secondary;
    };
    static Colours colours(const Theme& theme);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    QString m_version;
};
