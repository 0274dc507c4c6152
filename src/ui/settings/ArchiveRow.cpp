// SPDX-License-Identifier: GPL-3.0-or-later
#include "ArchiveRow.h"

#include "AppModel.h"
#include "ElidedLabel.h"
#include "Glyphs.h"
#include "SecondaryButton.h"
#include "Theme.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPainter>

namespace {
// Shows the archive folder's path and passes clicks on the two buttons to the model. A click does
// not touch the label: a new path appears when refresh() reads it from the settings and shortens
// it with tildePath(). The folder symbol is not a child widget; the constructor leaves a gap at
// the left and paintEvent() draws into it, so both take their size from this one constant.
constexpr qreal PathPoints = 13;
} // namespace

ArchiveRow::ArchiveRow(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_path(new ElidedLabel(PathPoints)) {
    auto* open = new SecondaryButton(QStringLiteral("Open"));
    open->setSmall(true);
    auto* change = new SecondaryButton(QStringLiteral("Change\u2026"));
    change->setSmall(true);
    // Named by what they act on, as the row shows them beside the path.
    open->setAccessibleName(QStringLiteral("Open archive folder"));
    change->setAccessibleName(QStringLiteral("Change archive folder\u2026"));
    m_path->setAccessibleDescription(QStringLiteral("Archive folder"));
    connect(open, &QAbstractButton::clicked, this, [this] { m_model.openArchive(); });
    connect(change, &QAbstractButton::clicked, this, [this] { m_model.chooseArchiveFolder(); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The folder symbol is painted into the room this leaves.
    layout->addSpacing(int(Glyphs::side(PathPoints)) + 8);
    layout->addWidget(m_path, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(open, 0, Qt::AlignVCenter);
    layout->addWidget(change, 0, Qt::AlignVCenter);
    refresh();
}

// Both paths are cleaned before comparing, so a trailing slash makes no difference: with home
// "/home/me", "/home/me/Archive/" becomes "~/Archive".
QString ArchiveRow::tildePath(const QString& path, const QString& home) {
    const QString clean = QDir::cleanPath(path);
    const QString root = QDir::cleanPath(home);
    // An empty home would otherwise count as the start of every absolute path and turn "/data"
    // into "~/data".
    if (root.isEmpty() || root == QLatin1String("/"))
        return clean;
    if (clean == root)
        return QStringLiteral("~");
    // The added slash keeps "/home/me2" from matching "/home/me". Only the root's 8 characters are
    // cut, so the slash after them stays behind the "~".
    if (clean.startsWith(root + QLatin1Char('/')))
        return QLatin1Char('~') + clean.mid(root.size());
    return clean;
}

void ArchiveRow::refresh() {
    m_path->setText(tildePath(m_model.settings().archivePath(), QDir::homePath()));
}

void ArchiveRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = Glyphs::side(PathPoints);
    Glyphs::paint(painter, Glyph::Folder, QRectF(0, (height() - side) / 2, side, side), QFont::Normal,
                  Theme::of(this).mutedText());
}
