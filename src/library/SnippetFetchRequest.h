#pragma once

#include "library/FoldedSnippetTexts.h"
#include "library/SearchFolding.h"
#include "shell/tray/SnippetMenuSearch.h"
#include "store/Category.h"
#include "store/CategoryType.h"
#include "store/RecordPointer.h"
#include "store/SettingsEnums.h"

#include <QList>
#include <QString>

#include <optional>

class Snippet;

// The search part of the list's rule: the whole, untrimmed text (not split
// into words) found in any of the chosen fields, case and diacritics folded.
class SnippetSearch
{
public:
    // None when the text is absent or blank: the category alone decides.
    static std::optional<SnippetSearch> make(const std::optional<QString> &text, qint64 scopes);
    bool matches(Snippet *snippet) const;
    // The same, given the snippet's store order (read from a list of them).
    bool matches(Snippet *snippet, quint64 storeOrder) const;
    // The same over the snippet's folded fields; safe on any thread.
    bool matches(const FoldedSnippetTexts::Fields &fields) const;
    // Finds what `other` finds, and no more.
    bool findsTheSameAs(const SnippetSearch &other) const;
    // Finds nothing that `broader` doesn't find: the same fields, a term
    // that holds the broader one's (folded), as a term typed on does.
    bool narrows(const SnippetSearch &broader) const;

private:
    SnippetSearch(const QString &text, QList<qint64> scopes);

    FoldedTerm m_term;
    QList<qint64> m_scopes;
};

// Where a snippet goes in the list: for Most Popular the use count first
// (highest first), then the chosen option in the chosen direction; ties keep
// the store's order.
class SnippetOrdering
{
public:
    struct Key {
        qint64 useCount = 0;
        bool hasValue = false;
        qint64 number = 0;
        QString text;
        quint64 storeOrder = 0;
    };

    SnippetOrdering(CategoryType category, SnippetSortOption option, bool ascending);
    Key keyOf(Snippet *snippet) const;
    bool less(const Key &a, const Key &b) const;
    bool sameKey(const Key &a, const Key &b) const;

    SnippetSortOption option() const { return m_option; }
    bool ascending() const { return m_ascending; }

private:
    bool m_byPopularityFirst;
    SnippetSortOption m_option;
    bool m_ascending;
};

// What one snippet list shows: a category (or a folder) narrowed by a search.
struct SnippetFetchRequest {
    CategoryType category = CategoryType::AllSnippets;
    RecordPointer<Category> folder;
    std::optional<SnippetSearch> search;

    // In the category (or folder), whatever the search.
    bool inCategory(Snippet *snippet) const;
};
