// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelBanner.h"

#include "AppModel.h"
#include "GlyphIcon.h"
#include "KitAccessibility.h"
#include "PlainGlyphButton.h"
#include "SecondaryButton.h"
#include "ThemedLabel.h"

#include <QHBoxLayout>

// Shows a message with two buttons that act on the model: one opens the archive, the other clears
// the flash. The banner does not hide itself. PanelView hears that the flash changed, hands over
// the text through refresh() and slides the card in or out.
PanelBanner::PanelBanner(AppModel& model, QWidget* parent)
    : CardModifier(12, parent)
    , m_model(model)
    , m_text(new ThemedLabel(QString(), 12))
    , m_show(new SecondaryButton(QStringLiteral("Show")))
    , m_close(new PlainGlyphButton(Glyph::Xmark, 10, QFont::Bold, GlyphIcon::Fill::Faint)) {
    setObjectName(QStringLiteral("banner"));
    m_text->setObjectName(QStringLiteral("bannerText"));
    m_show->setObjectName(QStringLiteral("bannerShow"));
    m_close->setObjectName(QStringLiteral("bannerClose"));
    m_text->setWordWrap(true);
    m_show->setSmall(true);
    m_close->setAccessibleName(QStringLiteral("Close"));
    auto* mark =
        new GlyphIcon(Glyph::ExclamationmarkCircleFill, 13, QFont::Normal, GlyphIcon::Fill::Metallic);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(mark, 0, Qt::AlignVCenter);
    // The text alone stretches, so it takes the width the mark and the buttons leave and wraps
    // within it.
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    row->addWidget(m_show, 0, Qt::AlignVCenter);
    row->addWidget(m_close, 0, Qt::AlignVCenter);
    contentLayout()->addLayout(row);

    connect(m_show, &SecondaryButton::clicked, this, [this] { m_model.openArchive(); });
    connect(m_close, &PlainGlyphButton::clicked, this, [this] { m_model.setFlash(std::nullopt); });
}

QString PanelBanner::text() const {
    return m_text->text();
}

void PanelBanner::refresh(const QString& text) {
    // Compared before the label is overwritten. A leaving banner is refreshed with its old text,
    // and this keeps it from being announced again.
    const bool changed = text != m_text->text();
    m_text->setText(text);
    if (changed && !text.isEmpty())
        KitAccessibility::announce(m_text, text);
    // Looked up on each refresh, as the last tidy can come or go while the message stays.
    m_show->setVisible(m_model.tidyState().lastTidy().has_value());
}
