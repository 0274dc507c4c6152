/*
 * Keeps one flag in the preferences store; nothing here clears it once set.
 */
#include "AppModel.h"
#include "ModelServices.h"
#include "PreferencesStore.h"

bool AppModel::welcomed() const {
    return m_services.store->boolean(QStringLiteral("welcomed"));
}

void AppModel::setWelcomed() {
    m_services.store->set(QStringLiteral("welcomed"), true);
}
