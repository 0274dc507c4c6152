// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeepListModel.h"

#include "FileIcon.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The app model keeps canonically equivalent spellings of a name as one entry and otherwise
// compares names as they are (AppModel::setKept and keptOnDesktop). Equal text is equal once
// composed, so comparing the composed forms is that same rule, and lets the keep names be
// looked up in a set instead of compared with every item.
QString composed(const QString& name) {
    return name.normalized(QString::NormalizationForm_C);
}

} // namespace

KeepListModel::KeepListModel(QObject* parent)
    : QAbstractListModel(parent) {}

void KeepListModel::update(const QString& folder, const QStringList& items, const QStringList& keepNames) {
    if (folder != m_folder) {
        m_folder = folder;
        forgetKinds();
    }
    updateItems(items);
    updateKept(keepNames);
}

void KeepListModel::updateItems(const QStringList& items) {
    if (items == m_items)
        return;
    // What stayed in place at either end stays; what lies between goes and comes.
    const qsizetype common = std::min(items.size(), m_items.size());
    qsizetype head = 0;
    while (head < common && items[head] == m_items[head])
        ++head;
    qsizetype tail = 0;
    while (tail < common - head && items[items.size() - 1 - tail] == m_items[m_items.size() - 1 - tail])
        ++tail;
    if (head + tail == 0) {
        beginResetModel();
        m_items = items;
        m_kindOfRow = QList<int>(items.size(), -1);
        endResetModel();
        return;
    }
    const qsizetype removed = m_items.size() - head - tail;
    const qsizetype added = items.size() - head - tail;
    if (removed > 0) {
        beginRemoveRows({}, int(head), int(head + removed - 1));
        m_items.remove(head, removed);
        m_kindOfRow.remove(head, removed);
        endRemoveRows();
    }
    if (added > 0) {
        beginInsertRows({}, int(head), int(head + added - 1));
        m_items = items;
        m_kindOfRow.insert(head, added, -1);
        endInsertRows();
    }
    // Equal now; sharing the new list's text spares a copy of every name.
    m_items = items;
}

void KeepListModel::updateKept(const QStringList& keepNames) {
    if (keepNames == m_keepNames)
        return;
    m_keepNames = keepNames;
    QSet<QString> kept;
    for (const QString& name : keepNames)
        kept.insert(composed(name));
    if (kept == m_kept)
        return;
    // Only the rows whose names came or went change; one signal from the first to the last.
    QSet<QString> changed = kept;
    changed.subtract(m_kept);
    changed.unite(QSet<QString>(m_kept).subtract(kept));
    m_kept = kept;
    int first = -1;
    int last = -1;
    for (int row = 0; row < m_items.size(); ++row) {
        if (changed.contains(composed(m_items[row]))) {
            if (first < 0)
                first = row;
            last = row;
        }
    }
    if (first >= 0)
        Q_EMIT dataChanged(index(first), index(last), {KeptRole});
}

void KeepListModel::forgetKinds() {
    m_kindOfRow.fill(-1);
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1), {IconRole, FolderRole});
}

bool KeepListModel::kept(int row) const {
    return row >= 0 && row < m_items.size() && m_kept.contains(composed(m_items[row]));
}

const KeepListModel::Kind& KeepListModel::kind(int row) const {
    int& slot = m_kindOfRow[row];
    if (slot < 0) {
        const QString path = QDir(m_folder).filePath(m_items[row]);
        const QFileInfo info(path);
        const bool folder = info.isDir();
        // The type as FileIcon reads it: a folder by what it is, a link and the rest by name.
        const QMimeType type = folder && !info.isSymLink()
                                   ? m_types.mimeTypeForName(QStringLiteral("inode/directory"))
                                   : m_types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        QString key = type.name();
        // Whether it is a folder still decides the theme's fallback and the drawn stand-in.
        if (folder)
            key += QStringLiteral(" folder");
        auto found = m_kindByKey.constFind(key);
        if (found == m_kindByKey.cend()) {
            ++m_iconLookups;
            m_kinds.append({FileIcon::themed(path), folder, FileIcon::kindOf(type, folder)});
            found = m_kindByKey.insert(key, int(m_kinds.size()) - 1);
        }
        slot = *found;
    }
    return m_kinds[slot];
}

int KeepListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant KeepListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case NameRole:
        return m_items[index.row()];
    case KeptRole:
        return kept(index.row()) ? Qt::Checked : Qt::Unchecked;
    case IconRole:
        return kind(index.row()).icon;
    case FolderRole:
        return kind(index.row()).folder;
    case SymbolRole:
        return int(kind(index.row()).symbol);
    default:
        return {};
    }
}

Qt::ItemFlags KeepListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Checkable so that assistive tools announce the mark; the view itself flips it.
    return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
}
