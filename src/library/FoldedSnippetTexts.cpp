#include "library/FoldedSnippetTexts.h"

#include "library/SearchFolding.h"
#include "platform/SharedInstance.h"
#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"

#include <vector>

FoldedSnippetTexts::Fields::Fields(const QString &titleText, const QString &abbreviationText, const QString &plainText)
{
    const std::array<QString, 3> folded{foldForSearch(titleText), foldForSearch(abbreviationText),
                                        foldForSearch(plainText)};
    qsizetype length = 0;
    for (size_t field = 0; field < folded.size(); ++field) {
        m_latin1 = m_latin1 && ::isLatin1(folded[field]);
        length += folded[field].size();
        m_ends[field] = quint32(length);
    }
    if (!m_latin1) {
        m_buffer.reserve(length * qsizetype(sizeof(QChar)));
        for (const QString &field : folded)
            m_buffer.append(reinterpret_cast<const char *>(field.constData()), field.size() * qsizetype(sizeof(QChar)));
        return;
    }
    m_buffer.resize(length);
    char *out = m_buffer.data();
    for (const QString &field : folded) {
        for (const QChar character : field)
            *out++ = char(character.unicode());
    }
}

bool FoldedSnippetTexts::Fields::contains(const FoldedTerm &term, Field field) const
{
    const qsizetype start = field == title ? 0 : m_ends[size_t(field) - 1];
    const qsizetype length = qsizetype(m_ends[size_t(field)]) - start;
    if (m_latin1)
        return term.isFoundInFolded(QLatin1StringView(m_buffer.constData() + start, length));
    return term.isFoundInFolded(QStringView(reinterpret_cast<const QChar *>(m_buffer.constData()) + start, length));
}

QString FoldedSnippetTexts::Fields::folded(Field field) const
{
    const qsizetype start = field == title ? 0 : m_ends[size_t(field) - 1];
    const qsizetype length = qsizetype(m_ends[size_t(field)]) - start;
    if (m_latin1)
        return QLatin1StringView(m_buffer.constData() + start, length).toString();
    return QStringView(reinterpret_cast<const QChar *>(m_buffer.constData()) + start, length).toString();
}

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
    m_nextToPrepare.reset();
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
    if (!context || m_nextToPrepare)
        return;
    m_nextToPrepare = 0;
    if (!foldNextBatch())
        Q_EMIT prepared();
}

bool FoldedSnippetTexts::foldNextBatch()
{
    const ManagedObjectContext *context = m_context.data();
    if (context == nullptr || !m_nextToPrepare)
        return false;
    const std::vector<ManagedObject *> &records = context->registeredObjects(EntityKind::Snippet);
    auto folding = std::make_unique<Folding>();
    size_t next = *m_nextToPrepare;
    for (; next < records.size() && qsizetype(folding->snippets.size()) < snippetsPerBatch; ++next) {
        ManagedObject *record = records[next];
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
    m_nextToPrepare = next;
    if (folding->snippets.empty()) {
        m_nextToPrepare.reset();
        return false;
    }
    m_folding = std::move(folding);
    Folding *work = m_folding.get();
    m_worker = std::thread([this, work] {
        for (Folding::Texts &texts : work->snippets) {
            texts.fields = Fields(texts.title, texts.abbreviation, texts.text);
            // The copies go with the worker's reading.
            texts.title.clear();
            texts.abbreviation.clear();
            texts.text.clear();
        }
        QMetaObject::invokeMethod(
            this, [this, work] { adopt(work); }, Qt::QueuedConnection);
    });
    return true;
}

void FoldedSnippetTexts::adopt(Folding *folding)
{
    if (folding != m_folding.get())
        return;
    finishFolding();
    if (!foldNextBatch())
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
    if (!slotAt(storeOrder) && m_nextToPrepare) {
        // The preparation is under way: the search takes the worker's batch
        // and folds the rest itself as it reads them.
        finishFolding();
        m_nextToPrepare.reset();
        Q_EMIT prepared();
    }
    std::optional<Fields> &slot = slotAt(storeOrder);
    if (!slot)
        slot = Fields(snippet->title(), snippet->abbreviation(), snippet->plainText());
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
