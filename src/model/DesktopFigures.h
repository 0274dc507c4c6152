// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

// What the last listing of the desktop found: its items (in display order), how many of
// them a tidy would move now, and whether the folder could be read. Written by the model
// after each listing; views read it and follow its signals.
class DesktopFigures : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList items READ items NOTIFY itemsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool access READ access NOTIFY accessChanged)

public:
    using QObject::QObject;

    QStringList items() const { return m_items; }
    int count() const { return m_count; }
    bool access() const { return m_access; }

    // One listing's figures; each changed value is announced.
    void apply(const QStringList& items, bool access, int count);

Q_SIGNALS:
    void itemsChanged();
    void countChanged();
    void accessChanged();

private:
    QStringList m_items;
    int m_count = 0;
    bool m_access = true;
};
