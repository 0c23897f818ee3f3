#include "macros/PersistenceMacroSnippetStore.h"

#include "store/Category.h"
#include "store/PersistenceController.h"
#include "store/RecordPointer.h"
#include "store/Snippet.h"

#include <QTextDocument>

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

    QString uuid() const override { return m_snippet ? m_snippet->uuid() : QString(); }
    QString title() const override { return m_snippet ? m_snippet->title() : QString(); }
    SnippetType type() const override { return m_snippet ? m_snippet->type() : SnippetType::plainText; }
    QString plainText() const override { return m_snippet ? m_snippet->plainText() : QString(); }
    void setCachedMacroStrings(const QStringList &macroStrings) override
    {
        if (m_snippet)
            m_snippet->setCachedMacroStrings(macroStrings);
    }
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
    void setAttributedStringTextWithAttachments(const QTextDocument &text) override
    {
        if (m_snippet)
            m_snippet->setAttributedStringTextWithAttachmetns(std::unique_ptr<QTextDocument>(text.clone()));
    }

private:
    Record m_snippet;
};

} // namespace

std::shared_ptr<MacroSnippet> PersistenceMacroSnippetStore::snippetForAbbreviation(const QString &abbreviation)
{
    Snippet *snippet = PersistenceController::shared().snippetForAbbreviation(abbreviation);
    return snippet ? std::make_shared<RecordSnippet<RecordPointer<Snippet>>>(snippet) : nullptr;
}

QList<std::shared_ptr<MacroSnippet>> PersistenceMacroSnippetStore::nonPublicUntrashedSnippets()
{
    QList<std::shared_ptr<MacroSnippet>> result;
    for (Snippet *snippet : PersistenceController::shared().allSnippets()) {
        if (snippet->isInTrash())
            continue;
        if (const Category *folder = snippet->category(); folder && folder->sourceType() == SourceType::Public)
            continue;
        result.append(std::make_shared<RecordSnippet<Snippet *>>(snippet));
    }
    return result;
}
