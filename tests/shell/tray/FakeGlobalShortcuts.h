/*
 * Keeps global shortcut registrations in a list, so tests can press shortcuts without going
 * through the system. Registering replaces any earlier entry for the same combination and refuses
 * combinations listed in heldByOthers. press runs every action registered for the pressed
 * combination.
 */
#pragma once

#include "platform/GlobalShortcuts.h"

#include <QList>

#include <algorithm>
#include <utility>

// Registrations held in memory; `heldByOthers` plays other programs' grabs.
class FakeGlobalShortcuts : public GlobalShortcuts
{
public:
    QList<std::pair<KeyShortcut, std::function<void()>>> registered;
    QList<KeyShortcut> heldByOthers;

    Registration registerShortcut(const KeyShortcut &combination, std::function<void()> action) override
    {
        // The old entry is dropped first, so a refused re-registration also loses the earlier
        // action.
        unregisterShortcut(combination);
        if (heldByOthers.contains(combination))
            return Registration::taken;
        registered.append({combination, std::move(action)});
        return Registration::registered;
    }
    void unregisterShortcut(const KeyShortcut &combination) override
    {
        registered.removeIf([&](const auto &entry) { return entry.first == combination; });
    }
    bool isRegistered(const KeyShortcut &combination) const override
    {
        return std::any_of(registered.begin(), registered.end(),
                           [&](const auto &entry) { return entry.first == combination; });
    }
    void press(const KeyShortcut &combination)
    {
        // A copy is walked, so an action that registers or unregisters while running does not
        // disturb the loop.
        const auto registrations = registered;
        for (const auto &entry : registrations) {
            if (entry.first == combination)
                entry.second();
        }
    }
};
