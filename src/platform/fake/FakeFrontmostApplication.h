#pragma once

#include "platform/FrontmostApplication.h"

#include <QList>

// A frontmost application a test sets; records activation requests.
class FakeFrontmostApplication : public FrontmostApplication
{
public:
    std::optional<RunningApplication> activeApplication() override { return active; }
    std::optional<RunningApplication> lastForeignApplication() override { return lastForeign; }
    bool activateWindow(quint64 windowId, int) override
    {
        activations.append(windowId);
        if (lastForeign && lastForeign->windowId == windowId)
            active = lastForeign;
        return active && active->windowId == windowId;
    }

    std::optional<RunningApplication> active;
    std::optional<RunningApplication> lastForeign;
    QList<quint64> activations;
};
