/*
 * Represents an application named by its identifier, stored as entity App, with type 0 on the
 * global never-expand list or 10 on a folder's list. Name and icon are read from the installed
 * application's desktop entry, which is located from the identifier plus ".desktop" and scanned
 * for keys of its main group. The folders and snippets that list the application are found by
 * scanning the context. fetchOrCreate and isExcluded look up records by identifier and list type.
 */
#include "store/ListedApp.h"

#include "platform/Paths.h"
#include "store/Category.h"
#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

namespace {

// One key of a desktop entry's main group.
QString desktopEntryValue(const QString &path, const QString &key)
{
    // Scans the file top to bottom and returns the first value of `key` inside [Desktop Entry],
    // after trimming. A file that can't be read gives an empty string, as does a missing key.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inMainGroup = false;
    const QString prefix = key + QLatin1Char('=');
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Any header starts a new group, and only [Desktop Entry] turns matching on, so [Desktop
        // Action …] groups are skipped.
        if (line.startsWith(QLatin1Char('[')))
            inMainGroup = line == QLatin1String("[Desktop Entry]");
        else if (inMainGroup && line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return {};
}

} // namespace

// Compares pointers in every record's to-many list. The const_cast exists only so the const this
// can be looked up in that list. There is no result without a context.
template <typename Record> QList<Record *> ListedApp::holders(int relation) const
{
    QList<Record *> result;
    if (ManagedObjectContext *context = managedObjectContext()) {
        for (Record *record : context->objects<Record>()) {
            if (record->toMany(relation).contains(const_cast<ListedApp *>(this)))
                result << record;
        }
    }
    return result;
}

ListedApp::ListedApp()
    : ManagedObject(EntityKind::App)
{
}

QString ListedApp::bundleID() const
{
    return primitiveValue(bundleIDAttribute).toString();
}

void ListedApp::setBundleID(const QString &bundleID)
{
    setValueNotifying(bundleIDAttribute, bundleID);
}

qint64 ListedApp::type() const
{
    return primitiveValue(typeAttribute).toLongLong();
}

void ListedApp::setType(qint64 newType)
{
    setValueNotifying(typeAttribute, newType);
}

QString ListedApp::storedName() const
{
    return primitiveValue(nameAttribute).toString();
}

void ListedApp::setStoredName(const QString &newName)
{
    setValueNotifying(nameAttribute, newName);
}

QString ListedApp::appURL() const
{
    const QString identifier = bundleID();
    // Refusing '/' keeps the identifier a bare file name inside the applications locations.
    if (identifier.isEmpty() || identifier.contains(QLatin1Char('/')))
        return {};
    // Gives the first existing file found across the applications locations, or an empty string.
    return QStandardPaths::locate(QStandardPaths::ApplicationsLocation, identifier + QStringLiteral(".desktop"));
}

// For example, "org.example.editor" with an entry but no Name key gives "org.example.editor". With
// no entry and nothing stored, it gives "Unknown app - org.example.editor".
QString ListedApp::name()
{
    const QString location = appURL();
    if (!location.isEmpty()) {
        QString installedName = desktopEntryValue(location, QStringLiteral("Name"));
        if (installedName.isEmpty())
            installedName = bundleID();
        // The stored name is written only once, when none exists. This write marks the record
        // dirty and notifies observers.
        if (!primitiveValue(nameAttribute).isValid())
            setStoredName(installedName);
        return installedName;
    }
    if (primitiveValue(nameAttribute).isValid())
        return storedName();
    //: When an application that has been blocked cannot be found on disk anymore. %1 is being replaced with the id of
    //: the application
    return QCoreApplication::translate("ListedApp", "Unknown app - %1").arg(bundleID());
}

QString ListedApp::iconName() const
{
    const QString location = appURL();
    // An absent entry and a missing Icon key both fall back to the generic executable icon.
    const QString icon = location.isEmpty() ? QString() : desktopEntryValue(location, QStringLiteral("Icon"));
    return icon.isEmpty() ? QStringLiteral("application-x-executable") : icon;
}

QList<Category *> ListedApp::allowedCategories() const
{
    return holders<Category>(Category::allowedAppsRelation);
}

QList<Category *> ListedApp::blockedCategories() const
{
    return holders<Category>(Category::blockedAppsRelation);
}

QList<Snippet *> ListedApp::allowedSnippets() const
{
    return holders<Snippet>(Snippet::allowedAppsRelation);
}

QList<Snippet *> ListedApp::blockedApps() const
{
    return holders<Snippet>(Snippet::blockedSnippetsRelation);
}

// The list type is part of the match, so the same identifier can have a type 0 record and a type
// 10 record side by side. A miss inserts a record without saving it.
ListedApp *ListedApp::fetchOrCreate(const QString &bundleID, bool inFolderList, ManagedObjectContext *context)
{
    const qint64 wanted = inFolderList ? kFolderListType : kGlobalListType;
    for (ListedApp *app : context->objects<ListedApp>()) {
        if (app->bundleID() == bundleID && app->type() == wanted)
            return app;
    }
    auto *app = context->insertNewObject<ListedApp>();
    app->setBundleID(bundleID);
    app->setType(wanted);
    return app;
}

bool ListedApp::isExcluded(const QString &bundleID, ManagedObjectContext *context)
{
    // This program is always treated as excluded.
    if (bundleID == QLatin1String(Paths::kBundleIdentifier))
        return true;
    // Uses the context's registered App records and skips deleted ones. Only type 0 records
    // exclude an application.
    for (ManagedObject *object : context->registeredObjects(EntityKind::App)) {
        auto *app = static_cast<ListedApp *>(object);
        if (!app->isDeleted() && app->type() == kGlobalListType && app->bundleID() == bundleID)
            return true;
    }
    return false;
}
