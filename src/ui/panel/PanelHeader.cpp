// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelHeader.h"

#include "AppModel.h"
#include "EyeMark.h"
#include "StatusPill.h"
#include "ThemedLabel.h"

#include <QHBoxLayout>

// Shows the session's state as an eye and a status pill beside the title. It keeps no reference to
// the model and connects to nothing, so it changes just when refresh() is called; PanelView does
// that when the session's state, end time or clock changes.
PanelHeader::PanelHeader(QWidget* parent)
    : QWidget(parent)
    , m_eye(new EyeMark(this))
    , m_status(new StatusPill(this)) {
    auto* title = new ThemedLabel(QStringLiteral("Sorvanel"), 15, QFont::Bold, ThemedLabel::Tone::text, this);
    QFont font = title->font();
    // A negative spacing draws the letters 0.3 pixels closer together.
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    title->setFont(font);
    title->setObjectName(QStringLiteral("panelTitle"));
    m_eye->setObjectName(QStringLiteral("headerEye"));
    m_eye->setFixedSize(24, 20);
    m_status->setObjectName(QStringLiteral("statusPill"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 0);
    row->setSpacing(9);
    row->addWidget(m_eye, 0, Qt::AlignVCenter);
    row->addWidget(title, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_status, 0, Qt::AlignVCenter);
}

QString PanelHeader::statusText(const AppModel& model) {
    if (!model.awake().active())
        return QStringLiteral("Idle");
    // An active session may have no remaining time to report, and then the word stands in.
    return model.awake().remainingText().value_or(QStringLiteral("Awake"));
}

void PanelHeader::refresh(const AppModel& model) {
    // The eye, the pill and its text follow the same active() state, so they agree.
    m_eye->setOpen(model.awake().active());
    m_status->setOn(model.awake().active());
    m_status->setText(statusText(model));
}
