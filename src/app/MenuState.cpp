#include "MenuState.h"
#include "AppModel.h"

MenuState MenuState::of(const AppModel& model) {
    return {model.awake(), model.remainingText(), model.tidying(), model.lastResult().has_value(),
            model.launchAtLogin()};
}
