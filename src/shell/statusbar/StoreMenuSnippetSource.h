#pragma once

#include "shell/statusbar/StatusMenuSnippetSource.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class HSCategory;
class HSSnippet;
class ManagedObjectContext;

// The tray menu's view of the snippet store (PersistenceController::shared()).
// Everything is answered from the context's records in memory. The menu list
// is rebuilt only after the store changed (its change generation moved, or
// records were inserted or deleted), so a search keystroke never copies the
// collection again. A snippet is known by its UUID.
class StoreMenuSnippetSource final : public QObject, public StatusMenuSnippetSource
{
    Q_OBJECT

public:
    StoreMenuSnippetSource();
    ~StoreMenuSnippetSource() override;

    QList<MenuSnippet> menuSnippets() override;
    QList<MenuSnippet> mostPopularSnippets(int limit) override;
    std::optional<InsertableSnippet> insertableSnippet(const QString &objectID) override;
    // Counts through the record, which also asks the store to save.
    void incrementUseCount(const QString &objectID) override;
    bool categoryExists(const QString &categoryID) override;

    // The live records behind the identifiers, or null when gone.
    HSSnippet *snippet(const QString &objectID);
    HSCategory *category(const QString &categoryID);

private:
    void refreshIfStale();
    void rebuild(ManagedObjectContext *context);
    MenuSnippet menuSnippet(HSSnippet *snippet, const QString &objectID) const;

    QPointer<ManagedObjectContext> m_context;
    quint64 m_generation = 0;
    bool m_stale = true;
    QList<MenuSnippet> m_snippets;
    QHash<QString, QPointer<HSSnippet>> m_recordOf;
    QHash<const HSSnippet *, QString> m_objectIDOf;
};
