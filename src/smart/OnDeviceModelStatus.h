#pragma once

#include "platform/OnDeviceLanguageModel.h"
#include "store/AIProvider.h"

#include <QIcon>
#include <QString>

// How the on-device model stands, in the words the settings pane and the
// progress window use.
struct OnDeviceModelStatus {
    QString label;
    // A theme icon name.
    QString iconName;
    bool usable = false;
};

// The availability of the installed on-device model; none installed means
// this system does not support one.
OnDeviceLanguageModel::Availability onDeviceModelAvailability();
OnDeviceModelStatus onDeviceModelStatus(OnDeviceLanguageModel::Availability availability);

// The title and image of a provider, as the provider picker lists it.
QString aiProviderTitle(AIProvider provider);
QIcon aiProviderIcon(AIProvider provider);
