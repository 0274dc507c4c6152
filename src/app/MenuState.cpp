// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuState.h"
#include "AppModel.h"

// Copies the model's answers into the fields by position; an undo under way hides the last result.
MenuState MenuState::of(const AppModel& model) {
    const TidyState& tidy = model.tidyState();
    return {model.awake().active(), model.awake().remainingText(), tidy.tidying(),
            tidy.lastTidy().has_value() && !tidy.undoing(), model.launchAtLogin()};
}
