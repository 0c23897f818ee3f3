/*
 * Maps each macro kind to an editor factory and a minimum height, filled by
 * registerMacroEditorKinds at construction; QHash::insert replaces any entry already held for a
 * kind.
 */
#include "macroeditors/MacroEditorRegistry.h"

MacroEditorRegistry::MacroEditorRegistry()
{
    registerMacroEditorKinds(*this);
}

void MacroEditorRegistry::add(MacroType type, Factory make, int minimumHeight)
{
    m_entries.insert(type, Entry{std::move(make), minimumHeight});
}

const MacroEditorRegistry::Entry *MacroEditorRegistry::entry(MacroType type) const
{
    const auto found = m_entries.constFind(type);
    return found == m_entries.cend() ? nullptr : &found.value();
}
