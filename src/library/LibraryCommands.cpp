#include "library/LibraryCommands.h"

#include "shell/SheetsModel.h"
#include "store/HSSnippet.h"
#include "store/PersistenceController.h"

#include <algorithm>

namespace LibraryCommands {

void addFolder()
{
    PersistenceController::shared().newFolderFromSelection({});
}

void duplicate(const QList<HSSnippet *> &snippets)
{
    if (snippets.isEmpty())
        return;
    PersistenceController::shared().duplicateSnippets(snippets);
}

void removeAllDuplicates()
{
    PersistenceController::shared().removeDuplicateSnippets(nullptr, std::nullopt);
}

void showSnippetSettings(HSSnippet *snippet)
{
    if (snippet)
        SheetsModel::shared().setSnippetBeingEdited(snippet);
}

void showFolderSettings(HSCategory *folder)
{
    SheetsModel &sheets = SheetsModel::shared();
    if (!folder || sheets.categoryBeingEdited() == folder)
        return;
    sheets.setCategoryBeingEditedIsNew(false);
    sheets.setCategoryBeingEdited(folder);
}

QList<HSSnippet *> ordered(const QSet<HSSnippet *> &snippets)
{
    QList<HSSnippet *> list(snippets.begin(), snippets.end());
    std::sort(list.begin(), list.end(),
              [](HSSnippet *a, HSSnippet *b) { return a->creationDate() < b->creationDate(); });
    return list;
}

} // namespace LibraryCommands
