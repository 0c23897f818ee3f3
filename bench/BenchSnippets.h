#pragma once

#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"

// Fills the store of the current data folder with `count` snippets of 500
// characters (abbreviations "abbr0", "abbr1", ..., every case rule) and saves.
inline void addBenchmarkSnippets(int count)
{
    ManagedObjectContext *context = PersistenceController::shared().context();
    const QString body(490, QLatin1Char('x'));
    for (int i = 0; i < count; ++i) {
        auto *snippet = context->insertNewObject<Snippet>();
        snippet->setPlainTextForPlainType(QStringLiteral("%1 ").arg(i, 8) + body);
        snippet->setAbbreviation(QStringLiteral("abbr%1").arg(i));
        snippet->setCaseSensitivityType(CaseSensitivityType(i % 3));
        snippet->applyTitle(QStringLiteral("Title %1").arg(i));
    }
    PersistenceController::shared().save();
}
