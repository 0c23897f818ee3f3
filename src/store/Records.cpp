/*
 * Makes a new, empty record object of the subclass for an entity kind; Snippet, and any value
 * outside the listed kinds, falls through to a Snippet.
 */
#include "store/ListedApp.h"
#include "store/Category.h"
#include "store/Snippet.h"
#include "store/UsageRecord.h"
#include "store/ManagedObjectContext.h"

ManagedObject *makeRecord(EntityKind kind)
{
    switch (kind) {
    case EntityKind::Category:
        return new Category();
    case EntityKind::App:
        return new ListedApp();
    case EntityKind::User:
        return new UsageRecord();
    case EntityKind::Snippet:
        break;
    }
    return new Snippet();
}
