/*
 * A managed record for a folder or built-in snippet list. Attributes are read from primitive
 * values with defaults when absent; setters skip unchanged values, notify, and stamp the modified
 * date. Key code and modifier flags are stored apart, cached together as a FolderShortcut, and
 * kept registered with the CategoryShortcutRegistrar found in the service registry. Members are
 * kept as a list in join order plus a set for fast tests. Static helpers decide whether a folder's
 * expansion behaviour lets an application expand, and order categories by source, sort and type.
 */
#include "store/Category.h"

#include "platform/Log.h"
#include "platform/ServiceRegistry.h"
#include "store/ListedApp.h"
#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"
#include "store/StoreHooks.h"
#include "store/TextHelpers.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Category", text);
}

// A listed app with an empty bundle ID never matches, even when the asked identifier is empty.
bool holdsBundle(const QList<ListedApp *> &apps, const QString &bundleIdentifier)
{
    return std::any_of(apps.begin(), apps.end(), [&bundleIdentifier](ListedApp *app) {
        return !app->bundleID().isEmpty() && app->bundleID() == bundleIdentifier;
    });
}

} // namespace

// Disabled, and any value without a case, share the "disable" title.
QString title(ExpansionBehavior behavior)
{
    switch (behavior) {
    case ExpansionBehavior::AllApplications:
        return tr("All Applications");
    case ExpansionBehavior::AllApplicationsWithExeption:
        return tr("All Applications, except\u2026");
    case ExpansionBehavior::OnlyTheseApplications:
        return tr("Only these Applications\u2026");
    case ExpansionBehavior::Disabled:
        break;
    }
    return tr("No Applications (disable)");
}

// Public, and any value without a case, share the "Public" title.
QString title(SourceType source)
{
    switch (source) {
    case SourceType::General:
        return tr("General");
    case SourceType::Folders:
        return tr("Folders");
    case SourceType::Public:
        break;
    }
    return tr("Public");
}

Category::Category()
    : ManagedObject(EntityKind::Category)
{
}

QString Category::uuid() const
{
    return primitiveValue(uuidAttribute).toString();
}

QString Category::storedTitle() const
{
    return primitiveValue(titleAttribute).toString();
}

// Folders and examples show their stored title, or "Untitled" when none is stored (an empty stored
// title stays empty); other types use the type's own title.
QString Category::title()
{
    const CategoryType categoryType = type();
    if (categoryType == CategoryType::Folder || categoryType == CategoryType::Examples) {
        const QVariant stored = primitiveValue(titleAttribute);
        return stored.isValid() ? stored.toString() : tr("Untitled");
    }
    return ::title(categoryType);
}

void Category::setTitle(const QString &newTitle)
{
    // A title never stored is always written, even when the new one is empty.
    const QVariant stored = primitiveValue(titleAttribute);
    if (stored.isValid() && stored.toString() == newTitle)
        return;
    setValueNotifying(titleAttribute, newTitle);
    setModifiedDate(QDateTime::currentDateTimeUtc());
}

// Reading may write: a category with no stored type gets raw 0, with title and image observers
// notified. Unknown raw values read as Folder without being written.
CategoryType Category::type()
{
    const QVariant stored = primitiveValue(typeAttribute);
    if (!stored.isValid()) {
        setValueNotifying(typeAttribute, qint64(0));
        notifyValueChanged(QStringLiteral("title"));
        notifyValueChanged(QStringLiteral("image"));
        return CategoryType::Folder;
    }
    return enumFromRawValue<CategoryType>(stored.toLongLong()).value_or(CategoryType::Folder);
}

void Category::setType(CategoryType newType)
{
    const QVariant stored = primitiveValue(typeAttribute);
    if (stored.isValid() && stored.toLongLong() == rawValue(newType))
        return;
    // The title and image derive from the type, so their observers are told as well.
    setValueNotifying(typeAttribute, rawValue(newType));
    notifyValueChanged(QStringLiteral("title"));
    notifyValueChanged(QStringLiteral("image"));
    setModifiedDate(QDateTime::currentDateTimeUtc());
}

SourceType Category::sourceType() const
{
    // Values that match no case read as General.
    return enumFromRawValue<SourceType>(primitiveValue(sourceTypeAttribute).toLongLong()).value_or(SourceType::General);
}

void Category::setSourceTypePrimitive(SourceType source)
{
    setValueNotifying(sourceTypeAttribute, rawValue(source));
}

QString Category::sourceName() const
{
    return ::title(sourceType());
}

qint64 Category::sort() const
{
    return primitiveValue(sortAttribute).toLongLong();
}

void Category::setSort(qint64 newSort)
{
    // The sort is truncated through qint16: 70000 is stored as 4464 (70000 − 65536).
    setValueNotifying(sortAttribute, qint64(qint16(newSort)));
}

ExpansionBehavior Category::expansionBehavior() const
{
    return enumFromRawValue<ExpansionBehavior>(primitiveValue(expansionBehaviorAttribute).toLongLong())
        .value_or(ExpansionBehavior::AllApplications);
}

void Category::setExpansionBehavior(ExpansionBehavior behavior)
{
    setValueNotifying(expansionBehaviorAttribute, rawValue(behavior));
}

std::optional<qint64> Category::shortcutKeyCode() const
{
    const QVariant stored = primitiveValue(shortcutKeyCodeAttribute);
    return stored.isValid() ? std::optional<qint64>(stored.toLongLong()) : std::nullopt;
}

std::optional<quint64> Category::shortcutModifierFlags() const
{
    const QVariant stored = primitiveValue(shortcutModifierFlagsAttribute);
    // Flags are stored signed and reinterpreted as unsigned on read.
    return stored.isValid() ? std::optional<quint64>(quint64(stored.toLongLong())) : std::nullopt;
}

// Same value: nothing happens. Otherwise an existing shortcut is unregistered before the change
// and registered again only if a value remains; clearing an absent value writes nothing. The cache
// is dropped so that shortcutValue recombines both halves.
void Category::storeShortcutNumber(int attribute, std::optional<qint64> value)
{
    const QVariant stored = primitiveValue(attribute);
    if (stored.isValid() && value && stored.toLongLong() == *value)
        return;
    auto *registrar = ServiceRegistry::get<CategoryShortcutRegistrar>();
    if (stored.isValid() && registrar)
        registrar->unregisterShortcut(this);
    if (!stored.isValid() && !value)
        return;
    setValueNotifying(attribute, value ? QVariant(*value) : QVariant());
    notifyValueChanged(QStringLiteral("shortcutValue"));
    m_shortcutValue.reset();
    if (value && registrar)
        registrar->registerShortcut(this);
    setModifiedDate(QDateTime::currentDateTimeUtc());
}

void Category::setShortcutKeyCode(std::optional<qint64> keyCode)
{
    storeShortcutNumber(shortcutKeyCodeAttribute, keyCode);
}

void Category::setShortcutModifierFlags(std::optional<quint64> flags)
{
    storeShortcutNumber(shortcutModifierFlagsAttribute, flags ? std::optional<qint64>(qint64(*flags)) : std::nullopt);
}

// The cache fills only once both halves are stored; until then each call reads both again and
// answers nullopt.
std::optional<FolderShortcut> Category::shortcutValue()
{
    if (!m_shortcutValue) {
        const auto keyCode = shortcutKeyCode();
        const auto flags = shortcutModifierFlags();
        if (keyCode && flags)
            m_shortcutValue = FolderShortcut{*keyCode, *flags};
    }
    return m_shortcutValue;
}

// Setting writes flags, then key code, each step possibly registering, and registers once more at
// the end; the cache is set last because each store step resets it.
void Category::setShortcutValue(const std::optional<FolderShortcut> &shortcut)
{
    if (!shortcut) {
        m_shortcutValue.reset();
        setShortcutModifierFlags(std::nullopt);
        setShortcutKeyCode(std::nullopt);
        return;
    }
    setShortcutModifierFlags(shortcut->modifierFlags);
    setShortcutKeyCode(shortcut->keyCode);
    if (auto *registrar = ServiceRegistry::get<CategoryShortcutRegistrar>())
        registrar->registerShortcut(this);
    m_shortcutValue = shortcut;
}

QDateTime Category::creationDate() const
{
    return dateValue(creationDateAttribute);
}

void Category::setCreationDate(const QDateTime &date)
{
    setDateNotifying(creationDateAttribute, date);
}

QDateTime Category::modifiedDate() const
{
    return dateValue(modifiedDateAttribute);
}

void Category::setModifiedDate(const QDateTime &date)
{
    setDateNotifying(modifiedDateAttribute, date);
}

QList<Snippet *> Category::snippets() const
{
    return m_snippets;
}

void Category::setSnippets(const QList<Snippet *> &newSnippets)
{
    // The copy keeps the loop steady if setCategoryPrimitive changes m_snippets. No list is edited
    // here; only each snippet's category is set.
    const QList<Snippet *> old = m_snippets;
    for (Snippet *snippet : old) {
        if (!newSnippets.contains(snippet))
            snippet->setCategoryPrimitive(nullptr);
    }
    for (Snippet *snippet : newSnippets) {
        if (snippet->category() != this)
            snippet->setCategoryPrimitive(this);
    }
}

void Category::snippetJoined(Snippet *snippet)
{
    // Asked of the set, not the list: an import of many snippets into one folder stays linear.
    if (!m_members.contains(snippet)) {
        m_members.insert(snippet);
        m_snippets.append(snippet);
    }
}

void Category::snippetLeft(Snippet *snippet)
{
    // QSet::remove answers whether the snippet was a member, so non-members leave the list
    // untouched.
    if (m_members.remove(snippet))
        m_snippets.removeOne(snippet);
}

QList<ListedApp *> Category::allowedApps() const
{
    return toManyRecords<ListedApp>(allowedAppsRelation);
}

void Category::setAllowedApps(const QList<ListedApp *> &apps)
{
    setToManyRecords(allowedAppsRelation, apps);
}

QList<ListedApp *> Category::blockedApps() const
{
    return toManyRecords<ListedApp>(blockedAppsRelation);
}

void Category::setBlockedApps(const QList<ListedApp *> &apps)
{
    setToManyRecords(blockedAppsRelation, apps);
}

// No folder allows every app. "All, except" allows here, because blocking is decided by blocksApp.
// "Only these" needs the bundle listed; Disabled and unknown values deny.
bool Category::allowsApp(Category *folder, const QString &bundleIdentifier)
{
    if (!folder)
        return true;
    switch (folder->expansionBehavior()) {
    case ExpansionBehavior::AllApplications:
    case ExpansionBehavior::AllApplicationsWithExeption:
        return true;
    case ExpansionBehavior::OnlyTheseApplications:
        return holdsBundle(folder->allowedApps(), bundleIdentifier);
    case ExpansionBehavior::Disabled:
        break;
    }
    return false;
}

bool Category::blocksApp(Category *folder, const QString &bundleIdentifier)
{
    if (!folder || folder->expansionBehavior() != ExpansionBehavior::AllApplicationsWithExeption)
        return false;
    return holdsBundle(folder->blockedApps(), bundleIdentifier);
}

bool Category::sortsBefore(Category *a, Category *b)
{
    // Keys compare as source type, then sort, then raw type (absent reads as 0). Example: same
    // source with sorts 2 and 1 puts sort 1 first.
    const auto key = [](Category *category) {
        return std::tuple(rawValue(category->sourceType()), category->sort(),
                          category->primitiveValue(typeAttribute).toLongLong());
    };
    return key(a) < key(b);
}

QList<Category *> Category::fetchImportTargets(ManagedObjectContext *context)
{
    QList<Category *> targets;
    for (Category *category : context->objects<Category>()) {
        // The raw type is read, not type(), so fetching writes no default into untyped categories.
        const QVariant type = category->primitiveValue(typeAttribute);
        if (category->sourceType() == SourceType::Folders
            || (type.isValid() && type.toLongLong() == rawValue(CategoryType::AllSnippets)))
            targets << category;
    }
    // stable_sort keeps fetch order among equal keys.
    std::stable_sort(targets.begin(), targets.end(), &Category::sortsBefore);
    return targets;
}

void Category::awakeFromInsert()
{
    // Only records inserted in the view context get a UUID and creation date here; the UUID is set
    // without notifying.
    if (!managedObjectContext() || !managedObjectContext()->isViewContext())
        return;
    setPrimitiveValue(uuidAttribute, newUuidString());
    setDateNotifying(creationDateAttribute, QDateTime::currentDateTimeUtc());
}
