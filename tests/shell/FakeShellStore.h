/*
 * Declares the in-memory shell store used by shell tests. Tests add rows with `addSnippet` and
 * `addCategory` and get back handles, which the code under test passes to the `ShellStore`
 * overrides. Tests then read or change the rows through `record`. Public fields serve both ways:
 * some log what the code did, others make later calls fail or refuse.
 */
#pragma once

#include "shell/ShellStore.h"
#include "store/Category.h"
#include "store/Snippet.h"

#include <QTextDocument>

#include <deque>
#include <unordered_map>

// A store for the shell's tests: records in memory, every call noted in
// `calls`, and switches that make saves and fetches fail.
class FakeShellStore : public ShellStore
{
public:
    // A snippet's stored state. `deleted` hides it from every fetch, while `deletionDate` only
    // marks it as trashed.
    struct SnippetRow {
        QString uuid;
        QString title;
        std::optional<QString> abbreviation;
        bool titleIsCustom = false;
        std::optional<QDateTime> deletionDate;
        QString text;
        // An index into the category rows, or -1 when the snippet is in no folder.
        int folderIndex = -1;
        bool deleted = false;
        bool detached = false;
    };
    struct CategoryRow {
        // Optional, so a category without a uuid can be modelled; such a category is never found
        // by uuid.
        std::optional<QString> uuid;
        QString title;
        CategoryType type = CategoryType::Folder;
        // Stays -1 until `setSourceType` is called.
        int sourceType = -1;
        bool hasShortcut = false;
        bool deleted = false;
    };

    Snippet *addSnippet(SnippetRow snippet);
    Snippet *addSnippet(const QString &uuid);
    Category *addCategory(CategoryRow category);
    Category *addCategory(const QString &uuid, const QString &title);
    // `at` throws `std::out_of_range` for a handle this store did not make.
    SnippetRow &record(const Snippet *snippet) { return *m_snippetRecords.at(snippet); }
    CategoryRow &record(const Category *category) { return *m_categoryRecords.at(category); }
    // The index is not checked; it must be below the number of categories added.
    Category *handle(int categoryIndex) { return m_categoryObjects[static_cast<size_t>(categoryIndex)].get(); }
    int indexOf(Category *category);

    // One line per logged call, in call order; tests compare these lines.
    QStringList calls;
    bool hasUnsavedChanges = false;
    // Set to make `commitEditing` report failure.
    bool commitRefused = false;
    // When set, `save` returns this error and keeps the unsaved-changes flag.
    std::optional<QString> saveError;
    int saves = 0;
    // Names of fetch methods that should fail, such as "fetchAllCategories".
    QStringList failingFetches;
    QList<QStringList> imports;
    std::optional<QDateTime> lastCutOff;
    // Each type passed to `updateNumberOfSnippets`, in call order.
    QList<CategoryType> countedTypes;
    QString author;

    void prepareMainContext() override { calls << QStringLiteral("prepareMainContext"); }
    void setTransactionAuthor(const QString &newAuthor) override;
    QString transactionAuthor() const override { return author; }
    void startHistoryMerging(const HistoryMerging &configuration) override;
    void updateDefaultTextAttributes() override { calls << QStringLiteral("updateDefaultTextAttributes"); }
    bool hasSnippets() override;
    bool hasChanges() override { return hasUnsavedChanges; }
    bool commitEditing() override { return !commitRefused; }
    std::optional<QString> save() override;
    void requestSave() override { calls << QStringLiteral("requestSave"); }
    void scheduleDuplicateFolderCleanup() override { calls << QStringLiteral("scheduleDuplicateFolderCleanup"); }
    void updateNumberOfSnippets(CategoryType type) override { countedTypes << type; }
    void importFiles(const QStringList &paths, bool asPlainText) override;

    Fetch<Snippet> fetchSnippetsWithTitle() override;
    Fetch<Snippet> fetchSnippetsWithEmptyAbbreviation() override;
    Fetch<Snippet> fetchSnippetsDeletedOnOrBefore(const QDateTime &cutOff) override;
    Fetch<Category> fetchAllCategories() override;
    Fetch<Category> fetchCategoriesWithShortcut() override;
    Category *fetchCategoryByUUID(const QString &uuid) override;
    Snippet *fetchSnippetByUUID(const QString &uuid) override;
    QList<Snippet *> fetchSnippetsByUUIDs(const QStringList &uuids) override;

    QString title(const Snippet *snippet) override { return constRecord(snippet).title; }
    QString uuid(const Snippet *snippet) override { return constRecord(snippet).uuid; }
    std::unique_ptr<QTextDocument> textCopy(const Snippet *snippet) override;
    void setTitleIsCustom(Snippet *snippet, bool custom) override { record(snippet).titleIsCustom = custom; }
    void clearAbbreviation(Snippet *snippet) override { record(snippet).abbreviation.reset(); }
    void deleteSnippet(Snippet *snippet) override { record(snippet).deleted = true; }
    void moveToTrash(const QList<Snippet *> &snippets) override;
    Snippet *newPlainTextSnippet(const QString &text) override;

    std::optional<QString> uuid(const Category *category) override { return constRecord(category).uuid; }
    QString title(const Category *category) override { return constRecord(category).title; }
    CategoryType categoryType(const Category *category) override { return constRecord(category).type; }
    QList<Snippet *> snippets(const Category *category) override;
    void setSourceType(Category *category, int sourceType) override { record(category).sourceType = sourceType; }
    void detachFromFolder(Snippet *snippet) override;
    void deleteCategory(Category *category) override { record(category).deleted = true; }

    // The text objects handed out by textCopy, to check they stay the snippet's.
    QStringList storedTexts() const;

private:
    const SnippetRow &constRecord(const Snippet *snippet) const { return *m_snippetRecords.at(snippet); }
    const CategoryRow &constRecord(const Category *category) const { return *m_categoryRecords.at(category); }
    // Maps a row index to its handle, relying on rows and handles being pushed at the same
    // positions.
    Snippet *objectOf(size_t index) { return m_snippetObjects[index].get(); }
    template <typename Predicate> Fetch<Snippet> snippetsWhere(const QString &name, Predicate predicate);

    // Records in deques keep their addresses; each has a store object as its handle.
    std::deque<SnippetRow> m_snippets;
    // Grows in step with `m_categoryObjects`; the same index means the same category.
    std::deque<CategoryRow> m_categories;
    std::deque<std::unique_ptr<Snippet>> m_snippetObjects;
    std::deque<std::unique_ptr<Category>> m_categoryObjects;
    // Lead from a handle back to its row; filled only by the add methods.
    std::unordered_map<const Snippet *, SnippetRow *> m_snippetRecords;
    std::unordered_map<const Category *, CategoryRow *> m_categoryRecords;
};
