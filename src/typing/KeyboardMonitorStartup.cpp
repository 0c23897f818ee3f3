/*
 * Installs an XKB keyboard layout when none is registered, then has the shared abbreviations
 * monitor update its monitoring whenever the settings controller asks.
 */
#include "typing/KeyboardMonitorStartup.h"

#include "platform/ServiceRegistry.h"
#include "platform/x11/XkbKeyboardLayout.h"
#include "store/SettingsController.h"
#include "typing/AbbreviationsMonitor.h"

void startKeyboardMonitor()
{
    if (!ServiceRegistry::get<KeyboardLayout>())
        ServiceRegistry::install<KeyboardLayout>(std::make_shared<XkbKeyboardLayout>());

    AbbreviationsMonitor &monitor = AbbreviationsMonitor::shared();
    // Qt::UniqueConnection keeps a repeated call from connecting twice, so each request runs
    // updateMonitoring once.
    QObject::connect(&SettingsController::shared(), &SettingsController::keyboardMonitoringUpdateRequested, &monitor,
                     &AbbreviationsMonitor::updateMonitoring, Qt::UniqueConnection);
}
