#include "store/HSApp.h"
#include "store/HSCategory.h"
#include "store/HSSnippet.h"
#include "store/HSUser.h"
#include "store/ManagedObjectContext.h"

ManagedObject *makeRecord(EntityKind kind)
{
    switch (kind) {
    case EntityKind::Category:
        return new HSCategory();
    case EntityKind::App:
        return new HSApp();
    case EntityKind::User:
        return new HSUser();
    case EntityKind::Snippet:
        break;
    }
    return new HSSnippet();
}
