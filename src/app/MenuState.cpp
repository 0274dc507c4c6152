#include "MenuState.h"
#include "AppModel.h"

MenuState MenuState::of(const AppModel& model) {
    return {model.awake().active(), model.awake().remainingText(), model.tidyState().tidying(), model.tidyState().lastResult().has_value(),
            model.launchAtLogin()};
}
