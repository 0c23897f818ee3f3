#pragma once

#include "shell/ShellStore.h"
#include "store/HSCategory.h"
#include "store/HSSnippet.h"

#include <QTextDocument>

#include <deque>
#include <unordered_map>

// A store for the shell's tests: records in memory, every call noted in
// `calls`, and switches that make saves and fetches fail.
class FakeShellStore : public ShellStore
{
public:
    struct Snippet {
        QString uuid;
        QString title;
        std::optional<QString> abbreviation;
        bool titleIsCustom = false;
        std::optional<QDateTime> deletionDate;
        QString text;
        int folderIndex = -1;
        bool deleted = false;
        bool detached = false;
    };
    struct Category {
        std::optional<QString> uuid;
        QString title;
        CategoryType type = CategoryType::Folder;
        int sourceType = -1;
        bool hasShortcut = false;
        bool deleted = false;
    };

    HSSnippet *addSnippet(Snippet snippet);
    HSSnippet *addSnippet(const QString &uuid);
    HSCategory *addCategory(Category category);
    HSCategory *addCategory(const QString &uuid, const QString &title);
    Snippet &record(const HSSnippet *snippet) { return *m_snippetRecords.at(snippet); }
    Category &record(const HSCategory *category) { return *m_categoryRecords.at(category); }
    HSCategory *handle(int categoryIndex) { return m_categoryObjects[static_cast<size_t>(categoryIndex)].get(); }
    int indexOf(HSCategory *category);

    QStringList calls;
    bool hasUnsavedChanges = false;
    bool commitRefused = false;
    std::optional<QString> saveError;
    int saves = 0;
    QStringList failingFetches;
    QList<QStringList> imports;
    std::optional<QDateTime> lastCutOff;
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

    Fetch<HSSnippet> fetchSnippetsWithTitle() override;
    Fetch<HSSnippet> fetchSnippetsWithEmptyAbbreviation() override;
    Fetch<HSSnippet> fetchSnippetsDeletedOnOrBefore(const QDateTime &cutOff) override;
    Fetch<HSCategory> fetchAllCategories() override;
    Fetch<HSCategory> fetchCategoriesWithShortcut() override;
    HSCategory *fetchCategoryByUUID(const QString &uuid) override;
    HSSnippet *fetchSnippetByUUID(const QString &uuid) override;

    QString title(const HSSnippet *snippet) override { return constRecord(snippet).title; }
    QString uuid(const HSSnippet *snippet) override { return constRecord(snippet).uuid; }
    std::unique_ptr<QTextDocument> textCopy(const HSSnippet *snippet) override;
    void setTitleIsCustom(HSSnippet *snippet, bool custom) override { record(snippet).titleIsCustom = custom; }
    void clearAbbreviation(HSSnippet *snippet) override { record(snippet).abbreviation.reset(); }
    void deleteSnippet(HSSnippet *snippet) override { record(snippet).deleted = true; }
    void moveToTrash(const QList<HSSnippet *> &snippets) override;
    HSSnippet *newPlainTextSnippet(const QString &text) override;

    std::optional<QString> uuid(const HSCategory *category) override { return constRecord(category).uuid; }
    QString title(const HSCategory *category) override { return constRecord(category).title; }
    CategoryType categoryType(const HSCategory *category) override { return constRecord(category).type; }
    QList<HSSnippet *> snippets(const HSCategory *category) override;
    void setSourceType(HSCategory *category, int sourceType) override { record(category).sourceType = sourceType; }
    void detachFromFolder(HSSnippet *snippet) override;
    void deleteCategory(HSCategory *category) override { record(category).deleted = true; }

    // The text objects handed out by textCopy, to check they stay the snippet's.
    QStringList storedTexts() const;

private:
    const Snippet &constRecord(const HSSnippet *snippet) const { return *m_snippetRecords.at(snippet); }
    const Category &constRecord(const HSCategory *category) const { return *m_categoryRecords.at(category); }
    HSSnippet *objectOf(size_t index) { return m_snippetObjects[index].get(); }
    template <typename Predicate> Fetch<HSSnippet> snippetsWhere(const QString &name, Predicate predicate);

    // Records in deques keep their addresses; each has a store object as its handle.
    std::deque<Snippet> m_snippets;
    std::deque<Category> m_categories;
    std::deque<std::unique_ptr<HSSnippet>> m_snippetObjects;
    std::deque<std::unique_ptr<HSCategory>> m_categoryObjects;
    std::unordered_map<const HSSnippet *, Snippet *> m_snippetRecords;
    std::unordered_map<const HSCategory *, Category *> m_categoryRecords;
};
