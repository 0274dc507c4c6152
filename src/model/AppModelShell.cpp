// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppModel.h"

bool AppModel::welcomed() const {
    return m_settings->welcomed();
}

// The mark is kept in the settings; the model holds no copy here.
void AppModel::setWelcomed() {
    m_settings->setWelcomed();
}
