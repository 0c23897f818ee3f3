/*
 * Declares the persistence-backed ShellStore, a final class with no state of its own: every call
 * reaches the shared persistence controller or its context. Its overrides fall into store setup,
 * saving and counts, fetches and UUID lookups, and reads and edits of single snippets and
 * categories.
 */
#pragma once

#include "shell/ShellStore.h"

// The shell's view of the snippet store, answered by the persistence
// controller and its records. The application installs it at start-up.
class PersistenceShellStore final : public ShellStore
{
public:
    void prepareMainContext() override;
    void setTransactionAuthor(const QString &author) override;
    QString transactionAuthor() const override;
    void startHistoryMerging(const HistoryMerging &configuration) override;
    void updateDefaultTextAttributes() override;

    bool hasSnippets() override;
    bool hasChanges() override;
    bool commitEditing() override;
    // Returns no value on success, otherwise a message to show the user.
    std::optional<QString> save() override;
    void requestSave() override;
    void scheduleDuplicateFolderCleanup() override;
    void updateNumberOfSnippets(CategoryType type) override;
    void importFiles(const QStringList &paths, bool asPlainText) override;

    Fetch<Snippet> fetchSnippetsWithTitle() override;
    // Matches only snippets with an empty abbreviation actually stored.
    Fetch<Snippet> fetchSnippetsWithEmptyAbbreviation() override;
    Fetch<Snippet> fetchSnippetsDeletedOnOrBefore(const QDateTime &cutOff) override;
    Fetch<Category> fetchAllCategories() override;
    Fetch<Category> fetchCategoriesWithShortcut() override;
    Category *fetchCategoryByUUID(const QString &uuid) override;
    Snippet *fetchSnippetByUUID(const QString &uuid) override;
    QList<Snippet *> fetchSnippetsByUUIDs(const QStringList &uuids) override;

    QString title(const Snippet *snippet) override;
    QString uuid(const Snippet *snippet) override;
    // Returns a new document that the caller owns.
    std::unique_ptr<QTextDocument> textCopy(const Snippet *snippet) override;
    void setTitleIsCustom(Snippet *snippet, bool custom) override;
    void clearAbbreviation(Snippet *snippet) override;
    void deleteSnippet(Snippet *snippet) override;
    void moveToTrash(const QList<Snippet *> &snippets) override;
    // Inserts the snippet, saves at once and refreshes the All Snippets and Plain Text counts.
    Snippet *newPlainTextSnippet(const QString &text) override;

    // Returns none when the category's stored UUID is empty.
    std::optional<QString> uuid(const Category *category) override;
    QString title(const Category *category) override;
    CategoryType categoryType(const Category *category) override;
    QList<Snippet *> snippets(const Category *category) override;
    void setSourceType(Category *category, int sourceType) override;
    void detachFromFolder(Snippet *snippet) override;
    // Unregisters the category's shortcut, if a registrar exists, before deleting it.
    void deleteCategory(Category *category) override;
};
