/*
 * Turns the registered on-device model's availability into a label, a theme icon name and a usable
 * flag. Only the available state is usable. It also names each AI provider and picks its icon for
 * the provider picker.
 */
#include "smart/OnDeviceModelStatus.h"

#include "platform/ServiceRegistry.h"
#include "shell/NamedAssets.h"
#include "widgets/ReadableIcon.h"

#include <QCoreApplication>

namespace {

// A fixed translation context, since these free functions have no class to supply one.
QString tr(const char *text)
{
    return QCoreApplication::translate("OnDeviceModelStatus", text);
}

} // namespace

OnDeviceLanguageModel::Availability onDeviceModelAvailability()
{
    const OnDeviceLanguageModel *model = ServiceRegistry::get<OnDeviceLanguageModel>();
    // With no model registered, the system counts as not supported.
    return model ? model->availability() : OnDeviceLanguageModel::Availability::notSupportedOnThisSystem;
}

OnDeviceModelStatus onDeviceModelStatus(OnDeviceLanguageModel::Availability availability)
{
    using Availability = OnDeviceLanguageModel::Availability;
    switch (availability) {
    case Availability::available:
        return {tr("The on-device model is available and ready to be used."), QStringLiteral("emblem-ok"), true};
    case Availability::notSupportedOnThisSystem:
        return {tr("An on-device language model is not supported on this system."), QStringLiteral("dialog-error"),
                false};
    case Availability::deviceNotEligible:
        return {tr("This computer does not support the on-device model."), QStringLiteral("dialog-error"), false};
    case Availability::notEnabled:
        return {tr("The on-device model has not been enabled on this computer or uses another language than this app."),
                QStringLiteral("dialog-warning"), false};
    case Availability::modelNotReady:
        return {tr("The on-device model has not been downloaded to this computer."), QStringLiteral("dialog-warning"),
                false};
    case Availability::unavailable:
        // Shares the generic warning below with any value outside the listed cases.
        break;
    }
    return {tr("The on-device model is not available."), QStringLiteral("dialog-warning"), false};
}

QString aiProviderTitle(AIProvider provider)
{
    switch (provider) {
    case AIProvider::Apple:
        return tr("On-Device Model");
    case AIProvider::OpenAI:
        return tr("OpenAI");
    }
    // A value the switch does not list gets an empty title.
    return {};
}

QIcon aiProviderIcon(AIProvider provider)
{
    // Drawn in the text colour where its grey would vanish in a dark window.
    if (provider == AIProvider::OpenAI)
        return ReadableIcon::of(NamedImages::openai());
    // Every provider but OpenAI, the on-device one included, gets the generic computer theme icon.
    return ReadableIcon::fromTheme(QStringLiteral("computer"));
}
