#pragma once

#include "store/PackedTextBlocks.h"
#include "store/SharedPackedTexts.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <thread>
#include <vector>

class FoldedTerm;
class Snippet;
class ManagedObject;
class ManagedObjectContext;

// The searchable fields of each snippet with their folded forms, kept until
// the snippet changes, so that a keystroke in the list's search field folds
// nothing but the typed text. `prepare` folds them all on a worker thread
// when the main window is made, so that the first search finds them ready,
// and from then on folds there again those of the snippets that change (an
// import of thousands) once the event loop turns; a snippet not folded yet
// is folded when a search first reads it. Only the folded forms are kept, in
// as few bytes as they fit.
class FoldedSnippetTexts : public QObject
{
    Q_OBJECT

public:
    // How a snippet's fields are kept.
    enum class Form : quint8 {
        // Folded, a byte a character.
        latin1,
        // Their case alone folded, a byte a character, as the tray menu's
        // search keeps them (CaseFoldedFields): their diacritics are folded
        // as they are compared, so that both searches read the same bytes.
        caseFoldedLatin1,
        // Folded, in UTF-16: some folded character is beyond Latin-1.
        utf16,
    };

    // The folded title, abbreviation and text of one snippet, one after the
    // other, in one of the forms above. A search compares the typed term,
    // folded, with these; the texts themselves are not kept. A view into
    // the cache's reading of them: valid until the cache is read again.
    class Fields
    {
    public:
        enum Field { title, abbreviation, text };

        bool contains(const FoldedTerm &term, Field field) const;
        QString folded(Field field) const;
        bool isLatin1() const { return m_form != Form::utf16; }

    private:
        friend class FoldedSnippetTexts;
        const char *m_data = nullptr;
        PackedFieldBounds m_bounds;
        Form m_form = Form::latin1;
    };

    static FoldedSnippetTexts &shared();
    static void resetForTesting();
    FoldedSnippetTexts();
    ~FoldedSnippetTexts() override;

    // Follows the changes of the records of `context` (a new context drops the cache).
    void follow(ManagedObjectContext *context);
    // Follows `context` and folds the fields of its snippets on a worker
    // thread, a batch at a time (the main thread reads each batch's texts
    // when the one before is folded, so that only a batch of texts is ever
    // copied); `prepared` follows from the event loop once all are folded,
    // and again each time changed snippets have been folded anew.
    void prepare(ManagedObjectContext *context);
    static constexpr qsizetype snippetsPerBatch = 2000;
    // Stops following and frees every folded field.
    void release();
    // The snippet's fields are folded and kept, so that a search reads them as they are (tests).
    bool holds(const Snippet *snippet) const;
    // Valid until the cache changes or is read again (a call of these, a
    // record's change).
    Fields fieldsOf(Snippet *snippet);
    // The same, given the snippet's store order (kept in a list, it spares
    // reading the record).
    Fields fieldsOf(Snippet *snippet, quint64 storeOrder);
    // Where the fields of a list of snippets are kept, taken at once on the
    // main thread for a reading that may run on another.
    class KeptFields
    {
    private:
        friend class FoldedSnippetTexts;
        struct Kept {
            SharedPackedTexts::Place place;
            PackedFieldBounds bounds;
            Form form = Form::latin1;
        };
        std::vector<Kept> m_fields;
        // The kept texts' generation: once they are freed, these places are gone.
        quint64 m_generation = 0;
    };
    // The fields of `count` snippets (`snippetOf(index)`, of store order
    // `storeOrderOf(index)`); those not folded yet are folded first.
    template <typename SnippetOf, typename StoreOrderOf>
    KeptFields keptFieldsOf(size_t count, SnippetOf &&snippetOf, StoreOrderOf &&storeOrderOf);
    // Whether each of them passes `test(fields)`: read a block of the kept
    // texts at a time, on several threads when there are many (`test` must
    // allow that). From any thread: the kept texts don't change meanwhile.
    // None when they were freed since `kept` was taken.
    template <typename Test> static std::optional<std::vector<char>> whichPass(const KeptFields &kept, Test &&test);

Q_SIGNALS:
    // The fields folded by `prepare` are in the cache.
    void prepared();

private:
    struct Folding;

    // The indexes of `count` snippets, given their store orders
    // (`storeOrderOf(index)`), in the order that reads their fields fastest:
    // a block of the kept texts at a time, and those not folded yet in the
    // order that keeps their folded fields best.
    template <typename StoreOrderOf> std::vector<qint32> readingOrder(size_t count, StoreOrderOf &&storeOrderOf) const;

    void forget(ManagedObject *record);
    // Folds the snippets that changed since they were folded, on the worker.
    void scheduleRefolding();
    void refold();
    void adopt(Folding *folding);
    void finishFolding();
    // Reads the next batch's texts and hands them to a worker; false when none are left.
    bool foldNextBatch();

    // One snippet's folded fields as they are made, before they are kept.
    struct FoldedFields {
        QByteArray bytes;
        PackedFieldBounds bounds;
        Form form = Form::latin1;
    };
    static FoldedFields fold(const QString &title, const QString &abbreviation, const QString &plainText);
    // Where one snippet's folded fields are kept.
    struct Slot {
        // In SharedPackedTexts.
        SharedPackedTexts::Place place;
        PackedFieldBounds bounds;
        Form form = Form::latin1;
        bool present = false;
    };
    void makeRoomForEverySnippet(const ManagedObjectContext &context);
    Slot &slotAt(quint64 storeOrder);
    void keep(quint64 storeOrder, const FoldedFields &folded);
    Fields fieldsIn(const Slot &slot);
    static Fields fieldsAt(const char *data, const PackedFieldBounds &bounds, Form form);
    void freeAll();

    QPointer<ManagedObjectContext> m_context;
    // By the records' store order: a search reads the snippets in that order,
    // and so the cache from start to end instead of all over memory.
    // The folded fields themselves are in SharedPackedTexts, where those of a
    // changed snippet stay unused until the cache is freed.
    std::vector<Slot> m_slots;
    SharedPackedTexts::Reader m_reader = SharedPackedTexts::shared().reader();
    // While a worker folds: its texts, and the records changed since they were read.
    std::unique_ptr<Folding> m_folding;
    std::thread m_worker;
    // Where the next batch starts among the context's snippets; none when no preparation runs.
    std::optional<size_t> m_nextToPrepare;
    QSet<quint64> m_changedWhileFolding;
    // Prepared for the main window: changed snippets are folded again ahead of a search.
    bool m_keptPrepared = false;
    bool m_refoldingScheduled = false;
    // Snippets changed behind a preparation's progress: it starts over once done.
    bool m_refoldAfterPreparation = false;
};

template <typename StoreOrderOf>
std::vector<qint32> FoldedSnippetTexts::readingOrder(size_t count, StoreOrderOf &&storeOrderOf) const
{
    const SharedPackedTexts &kept = SharedPackedTexts::shared();
    const size_t blocks = kept.blockCount();
    return PackedTextBlocks::inBlockOrder(count, [this, &kept, blocks, &storeOrderOf](size_t index) -> size_t {
        const quint64 order = storeOrderOf(index);
        if (order < m_slots.size() && m_slots[order].present)
            return m_slots[order].place.block;
        // Folded as it is read, and compared with what the tray menu's list
        // kept for it: in the order of those bytes. Else in store order, the
        // order in which that list compares its own with these later.
        const size_t latest = kept.latestBlockOf(order);
        return latest < blocks ? latest : blocks + size_t(order);
    });
}

template <typename SnippetOf, typename StoreOrderOf>
FoldedSnippetTexts::KeptFields FoldedSnippetTexts::keptFieldsOf(size_t count, SnippetOf &&snippetOf,
                                                                StoreOrderOf &&storeOrderOf)
{
    // Folded (and so kept) before any reading: keeping adds to the texts that are read.
    std::vector<size_t> unfolded;
    for (size_t index = 0; index < count; ++index) {
        const quint64 order = storeOrderOf(index);
        if (order >= m_slots.size() || !m_slots[order].present)
            unfolded.push_back(index);
    }
    const auto unfoldedOrder = [&unfolded, &storeOrderOf](size_t at) { return storeOrderOf(unfolded[at]); };
    for (const qint32 at : readingOrder(unfolded.size(), unfoldedOrder)) {
        if (const quint64 order = unfoldedOrder(size_t(at)); order >= m_slots.size() || !m_slots[order].present)
            fieldsOf(snippetOf(unfolded[size_t(at)]), order);
    }
    KeptFields kept;
    kept.m_fields.resize(count);
    for (size_t index = 0; index < count; ++index) {
        const Slot &slot = m_slots[storeOrderOf(index)];
        kept.m_fields[index] = {slot.place, slot.bounds, slot.form};
    }
    kept.m_generation = SharedPackedTexts::shared().generation();
    return kept;
}

template <typename Test>
std::optional<std::vector<char>> FoldedSnippetTexts::whichPass(const KeptFields &kept, Test &&test)
{
    const std::vector<KeptFields::Kept> &fields = kept.m_fields;
    const SharedPackedTexts &texts = SharedPackedTexts::shared();
    const auto unchanged = texts.holdForReading();
    if (texts.generation() != kept.m_generation)
        return std::nullopt;
    const std::vector<qint32> reading = PackedTextBlocks::inBlockOrder(
        fields.size(), [&fields](size_t index) { return size_t(fields[index].place.block); });
    std::vector<char> passed(fields.size());
    texts.readInParallel(
        reading, [&fields](qint32 index) { return fields[size_t(index)].place; },
        [&fields, &passed, &test](qint32 index, const char *data) {
            const KeptFields::Kept &field = fields[size_t(index)];
            passed[size_t(index)] = test(fieldsAt(data, field.bounds, field.form));
        });
    return passed;
}
