// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsHeader.h"

#include "AppInfo.h"
#include "AppModel.h"
#include "EyeMark.h"
#include "PillPicker.h"
#include "ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// Builds the title row: the eye, the program's name and version, and the appearance picker. The
// eye and the titles are set once and stay as they are; only the picker follows the settings. A
// pick is written to the settings, and their change signal, connected in SettingsView, brings
// refresh() back to set the picker from the stored value.
SettingsHeader::SettingsHeader(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_appearance(new PillPicker) {
    auto* eye = new EyeMark;
    eye->setOpen(true);
    eye->setFixedSize(40, 32);

    auto* title = new ThemedLabel(QStringLiteral("Settings"), 22, QFont::Bold);
    // font() gives a copy in effect, so the tighter spacing takes hold only when the font is set
    // again.
    QFont font = title->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    title->setFont(font);
    auto* version = new ThemedLabel(QStringLiteral("Sorvanel ") + AppInfo::version(), 12, QFont::Normal,
                                    ThemedLabel::Tone::muted);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(title);
    titles->addWidget(version);

    m_appearance->setObjectName(QStringLiteral("appearancePicker"));
    m_appearance->setAccessibleName(QStringLiteral("Appearance"));
    m_appearance->setCompact(true);
    // The picker holds ints, so each Appearance is cast on the way in and back again for its label
    // and when picked.
    m_appearance->setOptions<int>({int(Appearance::system), int(Appearance::light), int(Appearance::dark)},
                                  [](const int& value) { return appearanceLabel(Appearance(value)); });
    // 210 wide whatever the desktop's font: the picker fits its labels into that (wider, it
    // would not leave the row its room).
    m_appearance->setFixedWidth(210);
    connect(m_appearance, &PillPicker::picked, this,
            [this](const QVariant& value) { m_model.settings().setAppearance(Appearance(value.toInt())); });

    auto* layout = new QHBoxLayout(this);
    // No side margins: of the view's 480, insets of 22 leave 436, and the eye (40) and picker
    // (210) leave 186 for the titles and gaps.
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(12);
    layout->addWidget(eye, 0, Qt::AlignVCenter);
    layout->addLayout(titles);
    layout->addStretch(1);
    layout->addWidget(m_appearance, 0, Qt::AlignVCenter);
}

void SettingsHeader::refresh() {
    m_appearance->setSelection(int(m_model.settings().appearance()));
}
