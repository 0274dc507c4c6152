// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileIcon.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QList>
#include <QMimeDatabase>
#include <QSet>
#include <QStringList>

// The rows of the keep list: the desktop's items in the order the app model lists them,
// each with whether the keep list holds it and its icon. It holds copies of the app model's
// lists and changes only when told to, by the smallest step that says what changed: a
// keep-list change is a change of the kept flags, an item coming or going is an insertion or
// a removal, and only a list with nothing left in place starts over.
class KeepListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        NameRole = Qt::DisplayRole,
        IconRole = Qt::DecorationRole,
        // Qt::Checked or Qt::Unchecked; the check role, so that assistive tools read it.
        KeptRole = Qt::CheckStateRole,
        // Whether the item is a folder.
        FolderRole = Qt::UserRole,
        // Its FileIcon::Kind (an int), for the drawn symbol when the theme has no icon.
        SymbolRole,
    };

    explicit KeepListModel(QObject* parent = nullptr);

    // Takes the app model's lists; `folder` is where the items lie, for their icons.
    void update(const QString& folder, const QStringList& items, const QStringList& keepNames);

    QString name(int row) const { return m_items.value(row); }
    bool kept(int row) const;
    // How many times the icon theme was consulted (tests): once per kind of item drawn.
    int iconLookups() const { return m_iconLookups; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Kind {
        QIcon icon;
        bool folder = false;
        FileIcon::Kind symbol = FileIcon::Kind::document;
    };

    void updateItems(const QStringList& items);
    void updateKept(const QStringList& keepNames);
    void forgetKinds();
    const Kind& kind(int row) const;

    QString m_folder;
    QStringList m_items;
    QStringList m_keepNames;
    // The keep names in composed form; see kept().
    QSet<QString> m_kept;

    // Icons are looked up on first drawing, and shared by every item of the same kind:
    // a desktop of 50,000 files costs a look-up per type, and only for rows on screen.
    QMimeDatabase m_types;
    mutable QList<Kind> m_kinds;
    mutable QHash<QString, int> m_kindByKey;
    // Per row, its entry in m_kinds, or -1 until the row is first drawn.
    mutable QList<int> m_kindOfRow;
    mutable int m_iconLookups = 0;
};
