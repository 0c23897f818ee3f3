#pragma once

#include "macros/MacroType.h"
#include "platform/SharedInstance.h"

#include <QHash>

#include <functional>

class QWidget;

// Which editor the macro editor frame shows for each kind of macro, and its
// minimum height. The kinds' editors are listed in MacroEditorKinds.cpp, one
// line each; a kind without one shows its title and description alone.
class MacroEditorRegistry
{
public:
    using Factory = std::function<QWidget *()>;
    struct Entry {
        Factory make;
        int minimumHeight = 0; // none when 0
    };

    static MacroEditorRegistry &shared() { return SharedInstance<MacroEditorRegistry>::get(); }
    static void resetForTesting() { SharedInstance<MacroEditorRegistry>::reset(); }

    void add(MacroType type, Factory make, int minimumHeight = 0);
    // The kind's entry, or null when the kind has no editor.
    const Entry *entry(MacroType type) const;

private:
    friend class SharedInstance<MacroEditorRegistry>;
    MacroEditorRegistry();

    QHash<MacroType, Entry> m_entries;
};

// Adds the editor of every kind that has one (MacroEditorKinds.cpp).
void registerMacroEditorKinds(MacroEditorRegistry &registry);
