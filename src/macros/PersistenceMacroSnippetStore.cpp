/*
 * Adapts the persistence controller's snippet records to the macro engine's MacroSnippet
 * interface. One record wrapper template serves two holders: a RecordPointer for a snippet looked
 * up by abbreviation, and a plain pointer for a whole-collection scan. Listing and paging keep
 * only snippets that are out of the trash and outside a public folder. Paging walks the context's
 * registered snippet records by store order and keeps its place in a caller-held counter between
 * calls.
 */
#include "macros/PersistenceMacroSnippetStore.h"

#include "store/Category.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/RecordPointer.h"
#include "store/Snippet.h"

#include <QTextDocument>

#include <algorithm>

namespace {

// One snippet record, held by `Record`: a RecordPointer for a snippet kept
// across turns of the event loop, where a record deleted meanwhile reads as
// empty; a plain pointer for a scan done at once, which spares every record
// the cell that a weak reference attaches to it for good.
template <typename Record> class RecordSnippet : public MacroSnippet
{
public:
    explicit RecordSnippet(Snippet *snippet)
        : m_snippet(snippet)
    {
    }

    // Each accessor first checks the holder, so a record that reads as empty yields empty text, an
    // empty uuid or plainText instead of being dereferenced.
    QString uuid() const override { return m_snippet ? m_snippet->uuid() : QString(); }
    QString title() const override { return m_snippet ? m_snippet->title() : QString(); }
    SnippetType type() const override { return m_snippet ? m_snippet->type() : SnippetType::plainText; }
    QString plainText() const override { return m_snippet ? m_snippet->plainText() : QString(); }
    void setCachedMacroStrings(const QStringList &macroStrings) override
    {
        if (m_snippet)
            m_snippet->setCachedMacroStrings(macroStrings);
    }
    // Returns a clone that the caller owns, so edits to it leave the record's document untouched;
    // with no record or no document it returns a new empty document.
    std::unique_ptr<QTextDocument> attributedStringText() const override
    {
        QTextDocument *text = m_snippet ? m_snippet->attributedStringText() : nullptr;
        return std::unique_ptr<QTextDocument>(text ? text->clone() : new QTextDocument);
    }
    std::unique_ptr<QTextDocument> attributedStringTextWithAttachments() const override
    {
        QTextDocument *text = m_snippet ? m_snippet->attributedStringTextWithAttachmetns() : nullptr;
        return std::unique_ptr<QTextDocument>(text ? text->clone() : new QTextDocument);
    }
    // The record is given its own clone, so the caller's document stays separate from what is
    // stored.
    void setAttributedStringTextWithAttachments(const QTextDocument &text) override
    {
        if (m_snippet)
            m_snippet->setAttributedStringTextWithAttachmetns(std::unique_ptr<QTextDocument>(text.clone()));
    }

private:
    Record m_snippet;
};

// A snippet with no folder counts as non-public; trashed snippets are rejected before the folder
// is looked at.
bool isNonPublicUntrashed(Snippet *snippet)
{
    if (snippet->isInTrash())
        return false;
    const Category *folder = snippet->category();
    return !folder || folder->sourceType() != SourceType::Public;
}

} // namespace

std::shared_ptr<MacroSnippet> PersistenceMacroSnippetStore::snippetForAbbreviation(const QString &abbreviation)
{
    Snippet *snippet = PersistenceController::shared().snippetForAbbreviation(abbreviation);
    // Wrapped in a RecordPointer because a nested-snippet lookup may be held across event-loop
    // turns; no match gives nullptr.
    return snippet ? std::make_shared<RecordSnippet<RecordPointer<Snippet>>>(snippet) : nullptr;
}

QList<std::shared_ptr<MacroSnippet>> PersistenceMacroSnippetStore::nonPublicUntrashedSnippets()
{
    QList<std::shared_ptr<MacroSnippet>> result;
    // Visits every snippet in one go, so plain pointers suffice here.
    for (Snippet *snippet : PersistenceController::shared().allSnippets()) {
        if (isNonPublicUntrashed(snippet))
            result.append(std::make_shared<RecordSnippet<Snippet *>>(snippet));
    }
    return result;
}

// Returns false when there is no context or no record lies after place; otherwise it walks up to
// count records and appends the ones that pass, without clearing snippets.
bool PersistenceMacroSnippetStore::nextNonPublicUntrashedSnippets(quint64 &place, qsizetype count,
                                                                  QList<std::shared_ptr<MacroSnippet>> &snippets)
{
    ManagedObjectContext *context = PersistenceController::shared().context();
    if (!context)
        return false;
    // The records lie in the store's order: a place stays right whatever
    // was added or removed since.
    const std::vector<ManagedObject *> &records = context->registeredObjects(EntityKind::Snippet);
    // Assumes the records are sorted by ascending storeOrder; upper_bound finds the first one
    // strictly after place.
    auto next = std::upper_bound(records.begin(), records.end(), place, [](quint64 order, const ManagedObject *record) {
        return order < record->storeOrder();
    });
    if (next == records.end())
        return false;
    // For example, with orders 3, 5 and 9, place 0 and count 2, records 3 and 5 are examined and
    // place becomes 5; the next call takes 9, and the call after that returns false.
    for (qsizetype taken = 0; next != records.end() && taken < count; ++next, ++taken) {
        auto *snippet = static_cast<Snippet *>(*next);
        // Place moves past every record examined, even one filtered out, so a call can add fewer
        // than count snippets and still return true.
        place = snippet->storeOrder();
        if (!snippet->isDeleted() && isNonPublicUntrashed(snippet))
            snippets.append(std::make_shared<RecordSnippet<Snippet *>>(snippet));
    }
    return true;
}
