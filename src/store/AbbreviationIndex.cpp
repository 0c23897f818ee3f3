#include "store/AbbreviationIndex.h"

#include "store/ManagedObject.h"

#include <algorithm>

QString AbbreviationIndex::foldedKey(const QString &abbreviation)
{
    return abbreviation.toCaseFolded().normalized(QString::NormalizationForm_C);
}

void AbbreviationIndex::update(ManagedObject *snippet, const QString &oldAbbreviation, const QString &newAbbreviation)
{
    remove(snippet, oldAbbreviation);
    if (newAbbreviation.isEmpty())
        return;
    const QString key = foldedKey(newAbbreviation);
    auto &list = m_byKey[key];
    const auto position
        = std::upper_bound(list.begin(), list.end(), snippet, [](const ManagedObject *a, const ManagedObject *b) {
              return a->storeOrder() < b->storeOrder();
          });
    list.insert(position, snippet);
}

void AbbreviationIndex::remove(ManagedObject *snippet, const QString &abbreviation)
{
    if (abbreviation.isEmpty())
        return;
    const auto list = m_byKey.find(foldedKey(abbreviation));
    if (list == m_byKey.end())
        return;
    list->erase(std::remove(list->begin(), list->end(), snippet), list->end());
    if (list->empty())
        m_byKey.erase(list);
}

const AbbreviationIndex::Snippets *AbbreviationIndex::candidates(const QString &typed) const
{
    const auto found = m_byKey.constFind(foldedKey(typed));
    return found == m_byKey.constEnd() ? nullptr : &found.value();
}
