/*
 * Answers the keyboard monitor's questions from the persistence layer. It reports which snippet an
 * abbreviation triggers, together with its folder's expansion scope and the allowed and blocked
 * application identifiers, and whether an application is excluded. resolveStoredSnippet turns an
 * identifier back into what the inserter needs, or into nothing when the snippet no longer exists
 * or is in the trash.
 */
#include "typing/PersistenceMonitorSnippetStore.h"

#include "store/Category.h"
#include "store/ListedApp.h"
#include "store/PersistenceController.h"
#include "store/RecordPointer.h"
#include "store/Snippet.h"

#include <QTextDocument>

namespace {

QSet<QString> identifiersOf(const QList<ListedApp *> &apps)
{
    // The apps' bundle identifiers are collected into a set, so duplicates collapse into one.
    QSet<QString> identifiers;
    for (ListedApp *app : apps)
        identifiers.insert(app->bundleID());
    return identifiers;
}

// The monitor's scope keeps the folder's stored codes.
FolderExpansionScope scopeOf(ExpansionBehavior behavior)
{
    // The cast below depends on the two enums sharing numeric values. The build fails if either
    // enum drifts.
    static_assert(int(FolderExpansionScope::AllApplications) == int(ExpansionBehavior::AllApplications)
                  && int(FolderExpansionScope::AllApplicationsWithExeption)
                      == int(ExpansionBehavior::AllApplicationsWithExeption)
                  && int(FolderExpansionScope::OnlyTheseApplications) == int(ExpansionBehavior::OnlyTheseApplications)
                  && int(FolderExpansionScope::Disabled) == int(ExpansionBehavior::Disabled));
    return static_cast<FolderExpansionScope>(behavior);
}

} // namespace

std::optional<MonitorSnippet> PersistenceMonitorSnippetStore::snippetForAbbreviation(const QString &typedText)
{
    Snippet *snippet = PersistenceController::shared().snippetForAbbreviation(typedText);
    if (!snippet)
        return std::nullopt;
    MonitorSnippet found;
    found.identifier = snippet->uuid();
    found.caseSensitivity = snippet->storedCaseSensitivityType();
    // A snippet without a folder leaves hasFolder false and the scope and application sets at
    // their defaults.
    if (Category *folder = snippet->category()) {
        found.hasFolder = true;
        found.scope = scopeOf(folder->expansionBehavior());
        found.allowedApplications = identifiersOf(folder->allowedApps());
        found.blockedApplications = identifiersOf(folder->blockedApps());
    }
    return found;
}

bool PersistenceMonitorSnippetStore::isExcluded(const QString &applicationIdentifier)
{
    return ListedApp::isExcluded(applicationIdentifier, PersistenceController::shared().context());
}

std::optional<PasteControllerMonitorInserter::ResolvedSnippet> resolveStoredSnippet(const QString &identifier)
{
    Snippet *snippet = PersistenceController::shared().fetchSnippetByUUID(identifier);
    if (!snippet || snippet->isInTrash())
        return std::nullopt;
    PasteControllerMonitorInserter::ResolvedSnippet resolved;
    // Decoded for this insertion away from the GUI thread: a long text is no
    // copy of the cached one, which only this thread may touch.
    resolved.makeText = snippet->attributedStringTextMaker();
    resolved.snippet.type = snippet->type();
    resolved.snippet.executesAsJavaScript = snippet->executesAsJavaScript();
    resolved.snippet.record = snippet;
    // The record may be deleted while the snippet is typed.
    resolved.completion = [record = RecordPointer<Snippet>(snippet)] {
        if (record)
            record->incrementUseCount();
    };
    return resolved;
}
