#include "library/FoldedSnippetTexts.h"

#include "library/SearchFolding.h"
#include "platform/SharedInstance.h"
#include "store/HSSnippet.h"
#include "store/ManagedObjectContext.h"

namespace {

FoldedSnippetTexts::Field fieldOf(const QString &text)
{
    FoldedSnippetTexts::Field field;
    field.text = text;
    field.ascii = isAscii(text);
    if (!field.ascii)
        field.folded = foldForSearch(text);
    return field;
}

} // namespace

FoldedSnippetTexts &FoldedSnippetTexts::shared()
{
    return SharedInstance<FoldedSnippetTexts>::get();
}

void FoldedSnippetTexts::resetForTesting()
{
    SharedInstance<FoldedSnippetTexts>::reset();
}

void FoldedSnippetTexts::follow(ManagedObjectContext *context)
{
    if (m_context == context)
        return;
    if (m_context)
        disconnect(m_context, nullptr, this, nullptr);
    m_fields.clear();
    m_context = context;
    if (!context)
        return;
    connect(context, &ManagedObjectContext::recordChanged, this, &FoldedSnippetTexts::forget);
    connect(context, &ManagedObjectContext::recordWillBeRemoved, this, &FoldedSnippetTexts::forget);
}

const FoldedSnippetTexts::Fields &FoldedSnippetTexts::fieldsOf(HSSnippet *snippet)
{
    auto found = m_fields.find(snippet);
    if (found != m_fields.end())
        return found.value();
    Fields fields{fieldOf(snippet->title()), fieldOf(snippet->abbreviation()), fieldOf(snippet->plainText())};
    return m_fields.insert(snippet, std::move(fields)).value();
}

void FoldedSnippetTexts::forget(ManagedObject *record)
{
    m_fields.remove(record);
}
