#pragma once

#include "typing/AbbreviationsMonitorServices.h"
#include "typing/PasteControllerMonitorInserter.h"

// The keyboard monitor's view of the snippet store, answered from the
// persistence controller's in-memory records and abbreviation index.
class PersistenceMonitorSnippetStore final : public MonitorSnippetStore
{
public:
    std::optional<MonitorSnippet> snippetForAbbreviation(const QString &typedText) override;
    bool isExcluded(const QString &applicationIdentifier) override;
};

// The stored snippet behind an identifier, ready for the insertion engine:
// a copy of its text, its type, and a completion that counts one use. None
// when the snippet is gone (deleted or in the trash meanwhile).
std::optional<PasteControllerMonitorInserter::ResolvedSnippet> resolveStoredSnippet(const QString &identifier);
