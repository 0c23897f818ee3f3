#include "library/FoldedSnippetTexts.h"

#include "library/SearchFolding.h"
#include "platform/SharedInstance.h"
#include "store/CaseFoldedFields.h"
#include "store/ManagedObjectContext.h"
#include "store/SharedPackedTexts.h"
#include "store/Snippet.h"

#include <QTimer>

#include <utility>
#include <vector>

FoldedSnippetTexts::FoldedFields FoldedSnippetTexts::fold(const QString &titleText, const QString &abbreviationText,
                                                          const QString &plainText)
{
    // Nearly every text is kept as the tray menu's search keeps it, so that
    // the two share it.
    CaseFoldedFields caseFolded = CaseFoldedFields::of(titleText, abbreviationText, plainText);
    if (caseFolded.foldedLatin1) {
        const CaseFoldedLatin1 folds = howCaseFoldedLatin1Folds(caseFolded.bytes);
        if (folds != CaseFoldedLatin1::foldsLonger) {
            return {std::move(caseFolded.bytes), caseFolded.bounds,
                    folds == CaseFoldedLatin1::foldedAlready ? Form::latin1 : Form::caseFoldedLatin1};
        }
    }
    const QString title = foldForSearch(titleText);
    const QString abbreviation = foldForSearch(abbreviationText);
    const QString text = foldForSearch(plainText);
    const bool titleInText = !title.isEmpty() && text.startsWith(title);
    QList<const QString *> kept{&abbreviation, &text};
    if (!titleInText)
        kept.prepend(&title);
    FoldedFields made;
    made.bounds = PackedFieldBounds::of(title.size(), abbreviation.size(), text.size(), titleInText);
    qsizetype length = 0;
    bool latin1 = true;
    for (const QString *field : kept) {
        latin1 = latin1 && ::isLatin1(*field);
        length += field->size();
    }
    if (!latin1) {
        made.form = Form::utf16;
        made.bytes.reserve(length * qsizetype(sizeof(QChar)));
        for (const QString *field : kept)
            made.bytes.append(reinterpret_cast<const char *>(field->constData()),
                              field->size() * qsizetype(sizeof(QChar)));
        return made;
    }
    made.bytes.resize(length);
    char *out = made.bytes.data();
    for (const QString *field : kept) {
        for (const QChar character : *field)
            *out++ = char(character.unicode());
    }
    return made;
}

bool FoldedSnippetTexts::Fields::contains(const FoldedTerm &term, Field field) const
{
    const auto bounded = PackedFieldBounds::Field(field);
    const qsizetype start = m_bounds.start(bounded);
    const qsizetype length = m_bounds.length(bounded);
    switch (m_form) {
    case Form::latin1:
        return term.isFoundInFolded(QLatin1StringView(m_data + start, length));
    case Form::caseFoldedLatin1:
        return term.isFoundInCaseFolded(QLatin1StringView(m_data + start, length));
    case Form::utf16:
        break;
    }
    return term.isFoundInFolded(QStringView(reinterpret_cast<const QChar *>(m_data) + start, length));
}

QString FoldedSnippetTexts::Fields::folded(Field field) const
{
    const auto bounded = PackedFieldBounds::Field(field);
    const qsizetype start = m_bounds.start(bounded);
    const qsizetype length = m_bounds.length(bounded);
    switch (m_form) {
    case Form::latin1:
        return QLatin1StringView(m_data + start, length).toString();
    case Form::caseFoldedLatin1:
        return foldCaseFoldedLatin1(QLatin1StringView(m_data + start, length));
    case Form::utf16:
        break;
    }
    return QStringView(reinterpret_cast<const QChar *>(m_data) + start, length).toString();
}

// The texts are read on the main thread (records belong to it); the worker
// folds its own copies.
struct FoldedSnippetTexts::Folding {
    struct Texts {
        quint64 storeOrder;
        QString title;
        QString abbreviation;
        QString text;
        FoldedFields fields;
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
    SharedPackedTexts::shared().letGo(this);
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
    m_keptPrepared = false;
    m_refoldAfterPreparation = false;
    freeAll();
    m_context = context;
    if (!context)
        return;
    connect(context, &ManagedObjectContext::recordChanged, this, &FoldedSnippetTexts::forget);
    connect(context, &ManagedObjectContext::recordWillBeRemoved, this, &FoldedSnippetTexts::forget);
}

void FoldedSnippetTexts::release()
{
    follow(nullptr);
}

bool FoldedSnippetTexts::holds(const Snippet *snippet) const
{
    const quint64 order = snippet->storeOrder();
    return order < m_slots.size() && m_slots[order].present;
}

void FoldedSnippetTexts::freeAll()
{
    std::vector<Slot>().swap(m_slots);
    SharedPackedTexts::shared().letGo(this);
}

void FoldedSnippetTexts::prepare(ManagedObjectContext *context)
{
    follow(context);
    if (!context)
        return;
    m_keptPrepared = true;
    if (m_nextToPrepare)
        return;
    m_nextToPrepare = 0;
    makeRoomForEverySnippet(*context);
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
        if (slotAt(record->storeOrder()).present
            || snippet->primitiveValue(Snippet::titleAttribute).toString().isEmpty()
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
            texts.fields = fold(texts.title, texts.abbreviation, texts.text);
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
    if (foldNextBatch())
        return;
    if (std::exchange(m_refoldAfterPreparation, false))
        scheduleRefolding();
    Q_EMIT prepared();
}

void FoldedSnippetTexts::scheduleRefolding()
{
    if (m_refoldingScheduled)
        return;
    m_refoldingScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_refoldingScheduled = false;
        refold();
    });
}

// The preparation again: it reads only the snippets whose fields are not
// kept, a batch at a time, and folds them on the worker.
void FoldedSnippetTexts::refold()
{
    if (!m_keptPrepared || !m_context)
        return;
    if (m_nextToPrepare) {
        m_refoldAfterPreparation = true;
        return;
    }
    m_nextToPrepare = 0;
    makeRoomForEverySnippet(*m_context);
    if (!foldNextBatch())
        Q_EMIT prepared();
}

// A slot for every snippet at once, and a few for those to come: grown one by
// one (an import's thousands), the lists would hold up to twice the room they need.
void FoldedSnippetTexts::makeRoomForEverySnippet(const ManagedObjectContext &context)
{
    const std::vector<ManagedObject *> &records = context.registeredObjects(EntityKind::Snippet);
    if (records.empty())
        return;
    const quint64 slots = records.back()->storeOrder() + 1 + 1024;
    m_slots.reserve(slots);
    SharedPackedTexts::shared().reserve(slots);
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
    for (const Folding::Texts &texts : folding->snippets) {
        if (!slotAt(texts.storeOrder).present && !m_changedWhileFolding.contains(texts.storeOrder))
            keep(texts.storeOrder, texts.fields);
    }
    m_changedWhileFolding.clear();
}

FoldedSnippetTexts::Slot &FoldedSnippetTexts::slotAt(quint64 storeOrder)
{
    if (storeOrder >= m_slots.size())
        m_slots.resize(storeOrder + 1);
    return m_slots[storeOrder];
}

void FoldedSnippetTexts::keep(quint64 storeOrder, const FoldedFields &folded)
{
    Slot &slot = slotAt(storeOrder);
    slot.place = SharedPackedTexts::shared().keep(this, storeOrder, folded.bytes);
    slot.bounds = folded.bounds;
    slot.form = folded.form;
    slot.present = true;
}

FoldedSnippetTexts::Fields FoldedSnippetTexts::fieldsIn(const Slot &slot)
{
    return fieldsAt(m_reader.at(slot.place), slot.bounds, slot.form);
}

FoldedSnippetTexts::Fields FoldedSnippetTexts::fieldsAt(const char *data, const PackedFieldBounds &bounds, Form form)
{
    Fields fields;
    fields.m_data = data;
    fields.m_bounds = bounds;
    fields.m_form = form;
    return fields;
}

FoldedSnippetTexts::Fields FoldedSnippetTexts::fieldsOf(Snippet *snippet)
{
    return fieldsOf(snippet, snippet->storeOrder());
}

FoldedSnippetTexts::Fields FoldedSnippetTexts::fieldsOf(Snippet *snippet, quint64 storeOrder)
{
    if (!slotAt(storeOrder).present && m_nextToPrepare) {
        // The preparation is under way: the search takes the worker's batch
        // and folds the rest itself as it reads them.
        finishFolding();
        m_nextToPrepare.reset();
        if (std::exchange(m_refoldAfterPreparation, false))
            scheduleRefolding();
        Q_EMIT prepared();
    }
    if (!slotAt(storeOrder).present)
        keep(storeOrder, fold(snippet->title(), snippet->abbreviation(), snippet->plainText()));
    return fieldsIn(slotAt(storeOrder));
}

void FoldedSnippetTexts::forget(ManagedObject *record)
{
    const quint64 order = record->storeOrder();
    if (order < m_slots.size())
        m_slots[order].present = false;
    if (m_folding)
        m_changedWhileFolding.insert(order);
    // Folded again off this thread before a search needs it, however many changed.
    if (m_keptPrepared && record->entityKind() == EntityKind::Snippet)
        scheduleRefolding();
}
