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
    std::optional<QString> save() override;
    void requestSave() override;
    void scheduleDuplicateFolderCleanup() override;
    void updateNumberOfSnippets(CategoryType type) override;
    void importFiles(const QStringList &paths, bool asPlainText) override;

    Fetch<HSSnippet> fetchSnippetsWithTitle() override;
    Fetch<HSSnippet> fetchSnippetsWithEmptyAbbreviation() override;
    Fetch<HSSnippet> fetchSnippetsDeletedOnOrBefore(const QDateTime &cutOff) override;
    Fetch<HSCategory> fetchAllCategories() override;
    Fetch<HSCategory> fetchCategoriesWithShortcut() override;
    HSCategory *fetchCategoryByUUID(const QString &uuid) override;
    HSSnippet *fetchSnippetByUUID(const QString &uuid) override;

    QString title(const HSSnippet *snippet) override;
    QString uuid(const HSSnippet *snippet) override;
    std::unique_ptr<QTextDocument> textCopy(const HSSnippet *snippet) override;
    void setTitleIsCustom(HSSnippet *snippet, bool custom) override;
    void clearAbbreviation(HSSnippet *snippet) override;
    void deleteSnippet(HSSnippet *snippet) override;
    void moveToTrash(const QList<HSSnippet *> &snippets) override;
    HSSnippet *newPlainTextSnippet(const QString &text) override;

    std::optional<QString> uuid(const HSCategory *category) override;
    QString title(const HSCategory *category) override;
    CategoryType categoryType(const HSCategory *category) override;
    QList<HSSnippet *> snippets(const HSCategory *category) override;
    void setSourceType(HSCategory *category, int sourceType) override;
    void detachFromFolder(HSSnippet *snippet) override;
    void deleteCategory(HSCategory *category) override;
};
