// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Renders the panel idle, awake with time left, tidying, cleaned, without desktop access,
// with the banner, and with the keep list open, light and dark, at twice the size, to
// "panel-<state>-<scheme>.png" in `folder`; returns the files written. Each picture gets a
// model of its own on throw-away services (ModelFixture: call ModelFixture::initProcess()
// first). Keep Awake needs logind, so run it inside scripts/testenv.
QStringList renderPanelShots(const QString& folder);

// The state names, in order, as they appear in the file names.
QStringList panelShotStates();
