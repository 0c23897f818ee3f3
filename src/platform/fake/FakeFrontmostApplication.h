#pragma once

#include "platform/FrontmostApplication.h"

#include <QList>

// A frontmost application a test sets; records activation requests.
class FakeFrontmostApplication : public FrontmostApplication
{
public:
    std::optional<RunningApplication> activeApplication() override { return active; }
    std::optional<RunningApplication> lastForeignApplication() override { return lastForeign; }
    void activateWindow(quint64 windowId, int, std::function<void(bool)> done) override
    {
        activations.append(windowId);
        if (lastForeign && lastForeign->windowId == windowId && !refusesActivation)
            active = lastForeign;
        if (done)
            done(active && active->windowId == windowId);
    }

    std::optional<RunningApplication> active;
    std::optional<RunningApplication> lastForeign;
    QList<quint64> activations;
    // The window manager keeps the focus where it is.
    bool refusesActivation = false;
};
