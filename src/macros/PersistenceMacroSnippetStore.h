#pragma once

#include "macros/MacroSnippetStore.h"

// The macro engine's view of the collection, read from the persistence
// controller's main-thread context.
class PersistenceMacroSnippetStore : public MacroSnippetStore
{
public:
    std::shared_ptr<MacroSnippet> snippetForAbbreviation(const QString &abbreviation) override;
    QList<std::shared_ptr<MacroSnippet>> nonPublicUntrashedSnippets() override;
    bool nextNonPublicUntrashedSnippets(quint64 &place, qsizetype count,
                                        QList<std::shared_ptr<MacroSnippet>> &snippets) override;
};
