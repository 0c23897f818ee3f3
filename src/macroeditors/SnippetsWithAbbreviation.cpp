/*
 * Picks from the store the snippets a nested-snippet macro can name and spells their picker
 * entries.
 */
#include "macroeditors/SnippetsWithAbbreviation.h"

#include "store/Category.h"
#include "store/Snippet.h"
#include "store/PersistenceController.h"

#include <algorithm>

namespace SnippetsWithAbbreviation {

QList<Snippet *> fetch()
{
    QList<Snippet *> result;
    for (Snippet *snippet : PersistenceController::shared().allSnippets()) {
        // Snippets without an abbreviation or in the trash are skipped.
        if (snippet->abbreviation().isEmpty() || snippet->isInTrash())
            continue;
        // A snippet in no category is kept; only Public folders exclude.
        if (const Category *folder = snippet->category(); folder && folder->sourceType() == SourceType::Public)
            continue;
        result.append(snippet);
    }
    // QString's < compares UTF-16 code units, so "Sig" sorts before "addr"; the stable sort keeps
    // the store's order among equal abbreviations.
    std::stable_sort(result.begin(), result.end(),
                     [](Snippet *a, Snippet *b) { return a->abbreviation() < b->abbreviation(); });
    return result;
}

QString entryTitle(Snippet *snippet)
{
    return snippet->abbreviation() + QStringLiteral(" [") + snippet->title() + QLatin1Char(']');
}

} // namespace SnippetsWithAbbreviation
