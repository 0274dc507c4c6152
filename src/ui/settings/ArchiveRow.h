// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class AppModel;
class ElidedLabel;
class SecondaryButton;

// Where tidied items go: a folder symbol, the archive's path (the home folder as "~"), and
// buttons to open the archive and to choose another.
class ArchiveRow : public QWidget {
    Q_OBJECT
public:
    explicit ArchiveRow(AppModel& model, QWidget* parent = nullptr);

    // `path` with the home folder written as "~".
    static QString tildePath(const QString& path, const QString& home);

    ElidedLabel* pathLabel() const { return m_path; }

    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppModel& m_model;
    ElidedLabel* m_path;
};
