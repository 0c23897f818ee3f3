#pragma once

#include "store/CategoryType.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Category;
class Snippet;
class QTextDocument;

// What the shell asks of the snippet store: the launch set-up, the launch
// migrations, the trash purge, quitting and the navigation model go through
// this interface, never through the store's classes. Records are the store's
// own objects, passed around by pointer and never looked into here.
//
// The application installs the adapter to the store in the ServiceRegistry;
// tests install a fake. Without one, the shell sees an empty store.
class ShellStore
{
public:
    // The configuration of the merge of other processes' changes.
    struct HistoryMerging {
        QString currentAuthor;
        QStringList allAuthors;
        QString markSuiteName;
        qint64 maximumHistoryAgeSeconds = 0;
    };

    // Records a fetch found, or the error that stopped it.
    template <typename Record> struct Fetch {
        QList<Record *> records;
        std::optional<QString> error;
        bool failed() const { return error.has_value(); }
    };

    virtual ~ShellStore() = default;

    // The installed store, or one that holds nothing.
    static ShellStore &current();

    // Opens the store on first use and arms the autosave (3 s without input).
    virtual void prepareMainContext() = 0;
    virtual void setTransactionAuthor(const QString &author) = 0;
    virtual QString transactionAuthor() const = 0;
    virtual void startHistoryMerging(const HistoryMerging &configuration) = 0;
    // Rebuilds the text attributes of new plain and code text from the editor font size.
    virtual void updateDefaultTextAttributes() = 0;

    virtual bool hasSnippets() = 0;
    virtual bool hasChanges() = 0;
    // Ends pending edits of views; false refuses.
    virtual bool commitEditing() = 0;
    // Saves when there are changes; answers the error of a failed save.
    virtual std::optional<QString> save() = 0;
    // Saves 3 s after the last request.
    virtual void requestSave() = 0;
    virtual void scheduleDuplicateFolderCleanup() = 0;
    virtual void updateNumberOfSnippets(CategoryType type) = 0;
    // Hands files to the import (by extension).
    virtual void importFiles(const QStringList &paths, bool asPlainText) = 0;

    virtual Fetch<Snippet> fetchSnippetsWithTitle() = 0;
    virtual Fetch<Snippet> fetchSnippetsWithEmptyAbbreviation() = 0;
    // Snippets in the trash whose deletion date is on or before `cutOff`.
    virtual Fetch<Snippet> fetchSnippetsDeletedOnOrBefore(const QDateTime &cutOff) = 0;
    virtual Fetch<Category> fetchAllCategories() = 0;
    virtual Fetch<Category> fetchCategoriesWithShortcut() = 0;
    virtual Category *fetchCategoryByUUID(const QString &uuid) = 0;
    virtual Snippet *fetchSnippetByUUID(const QString &uuid) = 0;
    // The snippets with these identifiers, found in one pass; those not found are left out.
    virtual QList<Snippet *> fetchSnippetsByUUIDs(const QStringList &uuids) = 0;

    virtual QString title(const Snippet *snippet) = 0;
    virtual QString uuid(const Snippet *snippet) = 0;
    // A copy of the snippet's text with its attributes, never the cached object itself.
    virtual std::unique_ptr<QTextDocument> textCopy(const Snippet *snippet) = 0;
    virtual void setTitleIsCustom(Snippet *snippet, bool custom) = 0;
    // Stores no abbreviation (the setter's rule for an empty one).
    virtual void clearAbbreviation(Snippet *snippet) = 0;
    virtual void deleteSnippet(Snippet *snippet) = 0;
    virtual void moveToTrash(const QList<Snippet *> &snippets) = 0;
    // A new plain-text snippet with this text, saved; none when it could not be made.
    virtual Snippet *newPlainTextSnippet(const QString &text) = 0;

    virtual std::optional<QString> uuid(const Category *category) = 0;
    virtual QString title(const Category *category) = 0;
    virtual CategoryType categoryType(const Category *category) = 0;
    virtual QList<Snippet *> snippets(const Category *category) = 0;
    // Writes the stored "sourceType" directly, without setter logic.
    virtual void setSourceType(Category *category, int sourceType) = 0;
    // Takes a snippet out of its folder directly: no folder, modified now, no cached file location.
    virtual void detachFromFolder(Snippet *snippet) = 0;
    virtual void deleteCategory(Category *category) = 0;
};
