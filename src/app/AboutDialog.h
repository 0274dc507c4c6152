// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

// The about box: the eye icon, the name, the version and one line of credits. It brings no
// taskbar entry of its own.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    static const QString credits;

    explicit AboutDialog(QWidget* parent = nullptr);

    QString versionText() const;

private:
    QString m_version;
};
