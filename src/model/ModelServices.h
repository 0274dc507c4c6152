// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class Clock;
class ColorSchemeMonitor;
class FileManager;
class LoginItem;
class PreferencesStore;
class SleepMonitor;

// Everything the model reaches outside itself. The running program fills it with the
// real services (ModelServices::system()); tests fill it with their own.
struct ModelServices {
    Clock* clock = nullptr;
    PreferencesStore* store = nullptr;
    FileManager* files = nullptr;
    LoginItem* loginItem = nullptr;
    SleepMonitor* sleep = nullptr;        // may be null: no sleep and wake handling
    ColorSchemeMonitor* colors = nullptr; // may be null: the palette decides
    std::function<bool()> paletteIsDark;  // the application palette's lightness
    QString executable;                   // what a login item starts
    QString journalPath;                  // where a tidy keeps its journal; empty: none
    QString recordPath;                   // where the last tidy's record is kept

    static ModelServices& system();
};
