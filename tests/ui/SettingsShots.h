// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class AppModel;

// Renders the settings window for each schedule choice (off, daily, weekly, monthly), light
// and dark, at twice the size, to "settings-<schedule>-<scheme>.png" in `folder`; returns the
// files written. It sets the model's schedule and appearance for each picture and puts them
// back afterwards, so give it a model on a throw-away store.
QStringList renderSettingsShots(AppModel& model, const QString& folder);
