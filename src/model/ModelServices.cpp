// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelServices.h"
#include "Clock.h"
#include "ColorSchemeMonitor.h"
#include "FileManager.h"
#include "LoginItem.h"
#include "PaletteScheme.h"
#include "PreferencesStore.h"
#include "SleepMonitor.h"
#include "TidyJournal.h"
#include "TidyRecord.h"

#include <QCoreApplication>

// Hands out one shared set of the real services, built at the first call. The application object
// must exist by then, because applicationFilePath() depends on it. The struct only points to the
// services.
ModelServices& ModelServices::system() {
    // Created once, on the main thread, and kept for the life of the process.
    static PreferencesStore store;
    static FileManager files;
    static LoginItem loginItem;
    // Allocated and not deleted here, so neither monitor is destroyed among the statics at exit.
    static SleepMonitor* sleep = new SleepMonitor();
    static ColorSchemeMonitor* colors = new ColorSchemeMonitor();
    static ModelServices services{
        &Clock::system(),
        &store,
        &files,
        &loginItem,
        sleep,
        colors,
        &::paletteIsDark,
        QCoreApplication::applicationFilePath(),
        TidyJournal::defaultPath(),
        TidyRecord::defaultPath(),
    };
    return services;
}
