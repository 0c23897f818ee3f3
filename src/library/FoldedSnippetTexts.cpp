#include "library/FoldedSnippetTexts.h"

#include "library/SearchFolding.h"
#include "platform/SharedInstance.h"
#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"

#include <vector>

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

// The texts are read on the main thread (records belong to it); the worker
// folds its own copies.
struct FoldedSnippetTexts::Folding {
    struct Texts {
        quint64 storeOrder;
        QString title;
        QString abbreviation;
        QString text;
        Fields fields;
    };
    std::vector<Texts> snippets;
};

FoldedSnippetTexts &FoldedSnippetTexts::shared()
{
    return SharedInstance<FoldedSnippetTexts>::get();
}

void FoldedSnippetTexts::resetForTesting()
{
    SharedInstance<FoldedSnippetTexts>::reset();
}

FoldedSnippetTexts::FoldedSnippetTexts() = default;

FoldedSnippetTexts::~FoldedSnippetTexts()
{
    finishFolding();
}

void FoldedSnippetTexts::follow(ManagedObjectContext *context)
{
    if (m_context == context)
        return;
    if (m_context)
        disconnect(m_context, nullptr, this, nullptr);
    // What a worker folds from the former context is of no use any more.
    finishFolding();
    m_fields.clear();
    m_context = context;
    if (!context)
        return;
    connect(context, &ManagedObjectContext::recordChanged, this, &FoldedSnippetTexts::forget);
    connect(context, &ManagedObjectContext::recordWillBeRemoved, this, &FoldedSnippetTexts::forget);
}

void FoldedSnippetTexts::release()
{
    follow(nullptr);
    std::vector<std::optional<Fields>>().swap(m_fields);
}

void FoldedSnippetTexts::prepare(ManagedObjectContext *context)
{
    follow(context);
    if (!context || m_folding)
        return;
    auto folding = std::make_unique<Folding>();
    for (ManagedObject *record : context->registeredObjects(EntityKind::Snippet)) {
        // A snippet whose title is still to be generated, or whose plain
        // text is still to be derived from its archive, waits for a search:
        // reading it here would write a title or decode an archive at launch.
        auto *snippet = static_cast<Snippet *>(record);
        if (slotOf(record) || snippet->primitiveValue(Snippet::titleAttribute).toString().isEmpty()
            || !snippet->hasValue(Snippet::plainTextAttribute))
            continue;
        folding->snippets.push_back(
            {record->storeOrder(), snippet->title(), snippet->abbreviation(), snippet->plainText(), {}});
    }
    m_folding = std::move(folding);
    Folding *work = m_folding.get();
    m_worker = std::thread([this, work] {
        for (Folding::Texts &texts : work->snippets) {
            texts.fields = {fieldOf(texts.title), fieldOf(texts.abbreviation), fieldOf(texts.text)};
            // The copies go with the worker's reading; the fields share them.
            texts.title.clear();
            texts.abbreviation.clear();
            texts.text.clear();
        }
        QMetaObject::invokeMethod(
            this, [this, work] { adopt(work); }, Qt::QueuedConnection);
    });
}

void FoldedSnippetTexts::adopt(Folding *folding)
{
    if (folding != m_folding.get())
        return;
    finishFolding();
    Q_EMIT prepared();
}

// Joins the worker and takes what it folded, but for records changed or
// removed since their texts were read.
void FoldedSnippetTexts::finishFolding()
{
    if (m_worker.joinable())
        m_worker.join();
    const std::unique_ptr<Folding> folding = std::move(m_folding);
    if (!folding)
        return;
    for (Folding::Texts &texts : folding->snippets) {
        if (texts.storeOrder >= m_fields.size())
            m_fields.resize(texts.storeOrder + 1);
        std::optional<Fields> &slot = m_fields[texts.storeOrder];
        if (!slot && !m_changedWhileFolding.contains(texts.storeOrder))
            slot = std::move(texts.fields);
    }
    m_changedWhileFolding.clear();
}

std::optional<FoldedSnippetTexts::Fields> &FoldedSnippetTexts::slotOf(const ManagedObject *record)
{
    return slotAt(record->storeOrder());
}

std::optional<FoldedSnippetTexts::Fields> &FoldedSnippetTexts::slotAt(quint64 storeOrder)
{
    if (storeOrder >= m_fields.size())
        m_fields.resize(storeOrder + 1);
    return m_fields[storeOrder];
}

const FoldedSnippetTexts::Fields &FoldedSnippetTexts::fieldsOf(Snippet *snippet)
{
    return fieldsOf(snippet, snippet->storeOrder());
}

const FoldedSnippetTexts::Fields &FoldedSnippetTexts::fieldsOf(Snippet *snippet, quint64 storeOrder)
{
    if (!slotAt(storeOrder) && m_folding) {
        // The worker is under way: what it has left is less than folding everything here.
        finishFolding();
        Q_EMIT prepared();
    }
    std::optional<Fields> &slot = slotAt(storeOrder);
    if (!slot)
        slot = Fields{fieldOf(snippet->title()), fieldOf(snippet->abbreviation()), fieldOf(snippet->plainText())};
    return *slot;
}

void FoldedSnippetTexts::forget(ManagedObject *record)
{
    const quint64 order = record->storeOrder();
    if (order < m_fields.size())
        m_fields[order].reset();
    if (m_folding)
        m_changedWhileFolding.insert(order);
}
