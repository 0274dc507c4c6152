#include "AppDelegate.h"

#include <QTimer>

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent) {
    QTimer::singleShot(0, this, &AppDelegate::applicationDidFinishLaunching);
}

void AppDelegate::applicationDidFinishLaunching() {}
