#include "typing/KeyboardMonitorStartup.h"

#include "store/SettingsController.h"
#include "typing/AbbreviationsMonitor.h"

void startKeyboardMonitor()
{
    AbbreviationsMonitor &monitor = AbbreviationsMonitor::shared();
    QObject::connect(&SettingsController::shared(), &SettingsController::keyboardMonitoringUpdateRequested, &monitor,
                     &AbbreviationsMonitor::updateMonitoring, Qt::UniqueConnection);
}
