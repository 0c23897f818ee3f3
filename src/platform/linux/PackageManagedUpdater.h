#pragma once

#include "platform/SoftwareUpdater.h"

#include <QCoreApplication>

// Updates of a Linux installation come from its package manager: the
// application never checks, downloads or installs anything itself.
class PackageManagedUpdater final : public SoftwareUpdater
{
public:
    void start(std::shared_ptr<SoftwareUpdateUserDriverDelegate>, std::function<void(bool)> canCheckChanged) override
    {
        if (canCheckChanged)
            canCheckChanged(false);
    }
    void checkForUpdates() override {}
    void checkForUpdatesInBackground() override {}
    QString noCheckExplanation() const override
    {
        return QCoreApplication::translate("PackageManagedUpdater",
                                           "Updates of Zorvan Scrivel come from your system's package manager.");
    }
};
