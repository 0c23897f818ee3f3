#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>
#include <thread>
#include <vector>

class Snippet;
class ManagedObject;
class ManagedObjectContext;

// The searchable fields of each snippet with their folded forms, kept until
// the snippet changes, so that a keystroke in the list's search field folds
// nothing but the typed text. `prepare` folds them all on a worker thread
// when the main window is made, so that the first search finds them ready; a
// snippet not folded yet is folded when a search first reads it. Only fields
// that are not plain ASCII keep a folded copy.
class FoldedSnippetTexts : public QObject
{
    Q_OBJECT

public:
    struct Field {
        QString text;
        QString folded;
        bool ascii = true;
        // The folded form, or null for an ASCII field.
        const QString *foldedOrNull() const { return ascii ? nullptr : &folded; }
    };
    struct Fields {
        Field title;
        Field abbreviation;
        Field text;
    };

    static FoldedSnippetTexts &shared();
    static void resetForTesting();
    FoldedSnippetTexts();
    ~FoldedSnippetTexts() override;

    // Follows the changes of the records of `context` (a new context drops the cache).
    void follow(ManagedObjectContext *context);
    // Follows `context` and folds the fields of its snippets on a worker
    // thread; `prepared` follows from the event loop.
    void prepare(ManagedObjectContext *context);
    // Stops following and frees every folded field.
    void release();
    // Valid until the next call.
    const Fields &fieldsOf(Snippet *snippet);
    // The same, given the snippet's store order (kept in a list, it spares
    // reading the record).
    const Fields &fieldsOf(Snippet *snippet, quint64 storeOrder);

Q_SIGNALS:
    // The fields folded by `prepare` are in the cache.
    void prepared();

private:
    struct Folding;

    void forget(ManagedObject *record);
    void adopt(Folding *folding);
    void finishFolding();

    std::optional<Fields> &slotOf(const ManagedObject *record);
    std::optional<Fields> &slotAt(quint64 storeOrder);

    QPointer<ManagedObjectContext> m_context;
    // By the records' store order: a search reads the snippets in that order,
    // and so the cache from start to end instead of all over memory.
    std::vector<std::optional<Fields>> m_fields;
    // While a worker folds: its texts, and the records changed since they were read.
    std::unique_ptr<Folding> m_folding;
    std::thread m_worker;
    QSet<quint64> m_changedWhileFolding;
};
