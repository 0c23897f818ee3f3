/*
 * Models a stored application record of entity App, identified by its identifier together with a
 * list type. Its display name and icon come from the installed application's desktop entry, which
 * is found by identifier under the applications locations and read line by line from the main
 * group. The relations that point at an application are found by scanning every folder or snippet
 * in the context. fetchOrCreate finds or inserts the record for an identifier and list, and
 * isExcluded checks this program's own identifier and the global list.
 */
#include "store/HSApp.h"

#include "platform/Paths.h"
#include "store/HSCategory.h"
#include "store/HSSnippet.h"
#include "store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

namespace {

// One key of a desktop entry's main group.
QString desktopEntryValue(const QString &path, const QString &key)
{
    // Returns the first matching value in the [Desktop Entry] group, or an empty string when the
    // file can't be opened or the key is absent. For example, key "Name" builds the prefix
    // "Name=", so the line "Name=Text Editor" gives "Text Editor". A localized line such as
    // "Name[de]=…" never matches that prefix.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inMainGroup = false;
    const QString prefix = key + QLatin1Char('=');
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Every group header sets the flag again, so keys in any later group, such as an action
        // group, are ignored.
        if (line.startsWith(QLatin1Char('[')))
            inMainGroup = line == QLatin1String("[Desktop Entry]");
        else if (inMainGroup && line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return {};
}

} // namespace

// Walks every record of type Record in the context and keeps those whose to-many list holds this
// application. The cost grows with the number of records, and without a context the list is empty.
template <typename Record> QList<Record *> HSApp::holders(int relation) const
{
    QList<Record *> result;
    if (ManagedObjectContext *context = managedObjectContext()) {
        for (Record *record : context->objects<Record>()) {
            if (record->toMany(relation).contains(const_cast<HSApp *>(this)))
                result << record;
        }
    }
    return result;
}

HSApp::HSApp()
    : ManagedObject(EntityKind::App)
{
}

QString HSApp::bundleID() const
{
    return primitiveValue(bundleIDAttribute).toString();
}

void HSApp::setBundleID(const QString &bundleID)
{
    setValueNotifying(bundleIDAttribute, bundleID);
}

qint64 HSApp::type() const
{
    return primitiveValue(typeAttribute).toLongLong();
}

void HSApp::setType(qint64 newType)
{
    setValueNotifying(typeAttribute, newType);
}

QString HSApp::storedName() const
{
    return primitiveValue(nameAttribute).toString();
}

void HSApp::setStoredName(const QString &newName)
{
    setValueNotifying(nameAttribute, newName);
}

QString HSApp::appURL() const
{
    const QString identifier = bundleID();
    // An empty identifier, or one containing '/', gets no entry, so the identifier is only ever
    // used as a plain file name.
    if (identifier.isEmpty() || identifier.contains(QLatin1Char('/')))
        return {};
    return QStandardPaths::locate(QStandardPaths::ApplicationsLocation, identifier + QStringLiteral(".desktop"));
}

// The installed entry wins over the stored name. When the entry has no Name key, the identifier is
// used instead.
QString HSApp::name()
{
    const QString location = appURL();
    if (!location.isEmpty()) {
        QString installedName = desktopEntryValue(location, QStringLiteral("Name"));
        if (installedName.isEmpty())
            installedName = bundleID();
        // The installed name is remembered only while nothing is stored yet, so a later rename of
        // the installed application is shown but never stored. The write marks the record dirty,
        // which is why name() isn't const.
        if (!primitiveValue(nameAttribute).isValid())
            setStoredName(installedName);
        return installedName;
    }
    if (primitiveValue(nameAttribute).isValid())
        return storedName();
    //: When an application that has been blocked cannot be found on disk anymore. %1 is being replaced with the id of
    //: the application
    return QCoreApplication::translate("HSApp", "Unknown app - %1").arg(bundleID());
}

QString HSApp::iconName() const
{
    const QString location = appURL();
    const QString icon = location.isEmpty() ? QString() : desktopEntryValue(location, QStringLiteral("Icon"));
    return icon.isEmpty() ? QStringLiteral("application-x-executable") : icon;
}

QList<HSCategory *> HSApp::allowedCategories() const
{
    return holders<HSCategory>(HSCategory::allowedAppsRelation);
}

QList<HSCategory *> HSApp::blockedCategories() const
{
    return holders<HSCategory>(HSCategory::blockedAppsRelation);
}

QList<HSSnippet *> HSApp::allowedSnippets() const
{
    return holders<HSSnippet>(HSSnippet::allowedAppsRelation);
}

QList<HSSnippet *> HSApp::blockedApps() const
{
    return holders<HSSnippet>(HSSnippet::blockedSnippetsRelation);
}

// A record matches only when both the identifier and the list type match, so one identifier can
// have one record per list. A new record is only inserted into the context here, not saved.
HSApp *HSApp::fetchOrCreate(const QString &bundleID, bool inFolderList, ManagedObjectContext *context)
{
    const qint64 wanted = inFolderList ? kFolderListType : kGlobalListType;
    for (HSApp *app : context->objects<HSApp>()) {
        if (app->bundleID() == bundleID && app->type() == wanted)
            return app;
    }
    auto *app = context->insertNewObject<HSApp>();
    app->setBundleID(bundleID);
    app->setType(wanted);
    return app;
}

bool HSApp::isExcluded(const QString &bundleID, ManagedObjectContext *context)
{
    // This program's own identifier is always excluded.
    if (bundleID == QLatin1String(Paths::kBundleIdentifier))
        return true;
    // Only live records on the global list count, so a folder-list entry never excludes an
    // application.
    for (ManagedObject *object : context->registeredObjects(EntityKind::App)) {
        auto *app = static_cast<HSApp *>(object);
        if (!app->isDeleted() && app->type() == kGlobalListType && app->bundleID() == bundleID)
            return true;
    }
    return false;
}
