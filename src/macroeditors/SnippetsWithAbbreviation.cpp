#include "macroeditors/SnippetsWithAbbreviation.h"

#include "store/HSCategory.h"
#include "store/HSSnippet.h"
#include "store/PersistenceController.h"

#include <algorithm>

namespace SnippetsWithAbbreviation {

QList<HSSnippet *> fetch()
{
    QList<HSSnippet *> result;
    for (HSSnippet *snippet : PersistenceController::shared().allSnippets()) {
        if (snippet->abbreviation().isEmpty() || snippet->isInTrash())
            continue;
        if (const HSCategory *folder = snippet->category(); folder && folder->sourceType() == SourceType::Public)
            continue;
        result.append(snippet);
    }
    std::stable_sort(result.begin(), result.end(),
                     [](HSSnippet *a, HSSnippet *b) { return a->abbreviation() < b->abbreviation(); });
    return result;
}

QString entryTitle(HSSnippet *snippet)
{
    return snippet->abbreviation() + QStringLiteral(" [") + snippet->title() + QLatin1Char(']');
}

} // namespace SnippetsWithAbbreviation
