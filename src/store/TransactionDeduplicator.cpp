/*
 * Reads merged transactions and queues work on the main thread. A changed snippet title clears the
 * loaded snippet's title and announces the change, and a text change resets its caches. Snippet
 * inserts and deletes, any property of a folder update, and snippet changes to deletionDate,
 * formatted or category queue one recount of every list's snippet count. process only reads the
 * list it is given; the queued lambdas reach the store through PersistenceController::shared().
 */
#include "store/TransactionDeduplicator.h"

#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

// Posting to the application object with a queued connection runs the work later, in that object's
// event loop, even when this is called on the main thread.
template <typename Work> void onMainThread(Work work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// Only a snippet the main context already has registered is used; when registeredObject gives
// null, the queued work does nothing.
Snippet *loadedSnippet(const HistoryChange &change)
{
    ManagedObjectContext *context = PersistenceController::shared().context();
    return static_cast<Snippet *>(context->registeredObject(EntityKind::Snippet, change.objectId));
}

} // namespace

void TransactionDeduplicator::process(const QList<HistoryTransaction> &transactions)
{
    bool recountNeeded = false;
    for (const HistoryTransaction &transaction : transactions) {
        for (const HistoryChange &change : transaction.changes) {
            // Inserts and deletes carry no property list, and only those of snippets change the
            // counts.
            if (change.type != ChangeType::Update) {
                if (change.entity == EntityKind::Snippet)
                    recountNeeded = true;
                continue;
            }
            // An update with an empty property list does nothing, even for a folder; a folder
            // update that names any property asks for a recount.
            for (const QString &property : change.updatedProperties) {
                if (change.entity == EntityKind::Category) {
                    recountNeeded = true;
                } else if (change.entity != EntityKind::Snippet) {
                    continue;
                } else if (property == QLatin1String("title")) {
                    // The change is captured by value because the lambda runs after process has
                    // returned.
                    onMainThread([change] {
                        if (Snippet *snippet = loadedSnippet(change)) {
                            snippet->forgetTitle();
                            snippet->notifyObjectChanged();
                        }
                    });
                } else if (property == QLatin1String("text") || property == QLatin1String("plainText")) {
                    onMainThread([change] {
                        if (Snippet *snippet = loadedSnippet(change))
                            snippet->resetCaches();
                    });
                } else if (property == QLatin1String("deletionDate") || property == QLatin1String("formatted")
                           || property == QLatin1String("category")) {
                    recountNeeded = true;
                }
            }
        }
    }
    if (!recountNeeded)
        return;
    // One recount is queued per call, however many changes asked for it. The totals are reset
    // first, then each of the eight list types is counted again.
    onMainThread([] {
        PersistenceController &controller = PersistenceController::shared();
        controller.resetNumberOfSnippets(nullptr);
        for (CategoryType type :
             {CategoryType::AllSnippets, CategoryType::PlainText, CategoryType::Formatted, CategoryType::Image,
              CategoryType::Code, CategoryType::Smart, CategoryType::Folder, CategoryType::Trash})
            controller.updateNumberOfSnippets(type);
    });
}
