#pragma once

#include "store/ManagedObject.h"

class Category;
class Snippet;

// An application by its identifier (entity "App"): type 0 on the global
// never-expand list, 10 on a folder's allowed or blocked list.
class ListedApp : public ManagedObject
{
public:
    static constexpr EntityKind kEntity = EntityKind::App;
    enum Attribute { bundleIDAttribute, typeAttribute, nameAttribute };
    static constexpr qint64 kGlobalListType = 0;
    static constexpr qint64 kFolderListType = 10;

    ListedApp();

    QString bundleID() const;
    void setBundleID(const QString &bundleID);
    qint64 type() const;
    void setType(qint64 type);
    QString storedName() const;
    void setStoredName(const QString &name);

    // The display name: that of the installed application (remembered the
    // first time), else the stored one, else "Unknown app - <identifier>".
    QString name();

    // Where the installed application's desktop entry is, or an empty string.
    QString appURL() const;
    // The icon name of the installed application, or the generic one.
    QString iconName() const;

    // The inverses of the folders' and the snippets' application lists.
    QList<Category *> allowedCategories() const;
    QList<Category *> blockedCategories() const;
    QList<Snippet *> allowedSnippets() const;
    QList<Snippet *> blockedApps() const;

    static ListedApp *fetchOrCreate(const QString &bundleID, bool inFolderList, ManagedObjectContext *context);
    static bool isExcluded(const QString &bundleID, ManagedObjectContext *context);

private:
    // The live records whose relationship `relation` holds this application.
    template <typename Record> QList<Record *> holders(int relation) const;
};
