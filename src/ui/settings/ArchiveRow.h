#pragma once

#include <QWidget>

class AppModel;
class ElidedLabel;
class SecondaryButton;

// Where tidied items go: a folder symbol, the archive's path (the home folder as "~"), and
// buttons to open the archive and to choose another.
class ArchiveRow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark WRITE setDark)
public:
    explicit ArchiveRow(AppModel& model, QWidget* parent = nullptr);

    // `path` with the home folder written as "~".
    static QString tildePath(const QString& path, const QString& home);

    bool dark() const { return m_dark; }
    void setDark(bool dark);
    ElidedLabel* pathLabel() const { return m_path; }

    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppModel& m_model;
    bool m_dark = false;
    ElidedLabel* m_path;
};
