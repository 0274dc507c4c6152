#pragma once

#include <QHash>
#include <QStringList>
#include <QWidget>

class AppModel;
class KeepListRow;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The tickable list of the desktop's items that tidying leaves alone, on a quiet rounded
// field. It grows with the list up to `maxHeight` and scrolls beyond (with no bars shown);
// an empty desktop shows a line that says so.
class KeepListView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark WRITE setDark)
public:
    KeepListView(AppModel& model, qreal maxHeight, QWidget* parent = nullptr);

    bool dark() const { return m_dark; }
    void setDark(bool dark);
    qreal maxHeight() const { return m_maxHeight; }

    // Each row is 28 high with 1 between rows, and 4 of inset above and below.
    static int listHeight(int count, qreal maxHeight);

    // The rows in the model's order (tests).
    QList<KeepListRow*> rows() const;

    // Re-reads the model now rather than on the next turn of the event loop.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild(const QStringList& items);
    void applyColours();

    AppModel& m_model;
    qreal m_maxHeight;
    bool m_dark = false;
    QStringList m_items;
    QHash<QString, KeepListRow*> m_rows;
    QLabel* m_empty;
    QScrollArea* m_scroll;
    QWidget* m_rowsHost;
    QVBoxLayout* m_rowsLayout;
};
