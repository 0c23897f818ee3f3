#pragma once

#include "store/StoreHistory.h"

#include <QList>

// The hook that runs after other writers' transactions were merged into the
// main context: it brings cached titles, text forms and snippet counts up to
// date. It deletes and merges nothing. Safe to call from any thread; the
// store work it causes runs later on the main thread.
class TransactionDeduplicator
{
public:
    void process(const QList<HistoryTransaction> &transactions);
};
