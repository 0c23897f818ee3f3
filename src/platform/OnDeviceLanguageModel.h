#pragma once

#include <QString>

#include <functional>

// The system's own on-device language model, where a desktop has one. On
// Linux none is installed into the service registry, and everything that
// asks reports that this system does not support one.
class OnDeviceLanguageModel
{
public:
    enum class Availability {
        available,
        notSupportedOnThisSystem,
        deviceNotEligible,
        notEnabled,
        modelNotReady,
        unavailable,
    };

    virtual ~OnDeviceLanguageModel() = default;

    virtual Availability availability() const = 0;
    // A session with the instructions and no tools answers the prompt;
    // `done` gets the answer, or the failure's description with ok false.
    virtual void respond(const QString &instructions, const QString &prompt, double temperature,
                         std::function<void(bool ok, const QString &textOrError)> done)
        = 0;
};
