#pragma once

#include <QAbstractButton>
#include <QIcon>

class AppModel;
class QMenu;

// One desktop item in the keep list: a check box, the item's icon and its name. Pressing the
// row keeps the item on the desktop or lets tidying take it again; right-clicking offers the
// same and showing the item in the file browser.
class KeepListRow : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark WRITE setDark)
public:
    static constexpr int rowHeight = 28;

    // `path` is where the item lies, for its icon.
    KeepListRow(AppModel& model, const QString& name, const QString& path, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    bool kept() const { return m_kept; }
    void setKept(bool kept);
    bool dark() const { return m_dark; }
    void setDark(bool dark);

    // The context menu as it opens now; the caller owns it.
    QMenu* buildMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    AppModel& m_model;
    QString m_name;
    QIcon m_icon;
    bool m_folder = false;
    bool m_kept = false;
    bool m_dark = false;
};
