#pragma once

#include <QtGlobal>

#include <functional>

// A key combination in the numbering of VirtualKeyCodes.h: the
// virtual key code and the modifier flags (Shift, Control, Option, Command).
struct KeyShortcut {
    quint16 keyCode = 0;
    quint64 modifierFlags = 0;

    bool operator==(const KeyShortcut &) const = default;
};

// System-wide shortcuts: a press of a registered combination in any
// application runs its action on the GUI thread. Registrations are
// identified by the combination.
class GlobalShortcuts
{
public:
    enum class Registration {
        registered,
        // Another program holds the combination.
        taken,
        // No display, or a key the keyboard doesn't have.
        unavailable,
    };

    virtual ~GlobalShortcuts() = default;

    // Replaces an earlier registration of the same combination.
    virtual Registration registerShortcut(const KeyShortcut &combination, std::function<void()> action) = 0;
    virtual void unregisterShortcut(const KeyShortcut &combination) = 0;
    virtual bool isRegistered(const KeyShortcut &combination) const = 0;
};
