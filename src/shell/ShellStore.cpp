#include "shell/ShellStore.h"

#include "platform/ServiceRegistry.h"

#include <QTextDocument>

namespace {

// The store as the shell sees it before the real one is connected, or when it
// could not be opened: it holds nothing and every save succeeds.
class EmptyShellStore final : public ShellStore
{
public:
    void prepareMainContext() override {}
    void setTransactionAuthor(const QString &author) override { m_author = author; }
    QString transactionAuthor() const override { return m_author; }
    void startHistoryMerging(const HistoryMerging &) override {}
    void updateDefaultTextAttributes() override {}
    bool hasSnippets() override { return false; }
    bool hasChanges() override { return false; }
    bool commitEditing() override { return true; }
    std::optional<QString> save() override { return std::nullopt; }
    void requestSave() override {}
    void scheduleDuplicateFolderCleanup() override {}
    void updateNumberOfSnippets(CategoryType) override {}
    void importFiles(const QStringList &, bool) override {}
    Fetch<HSSnippet> fetchSnippetsWithTitle() override { return {}; }
    Fetch<HSSnippet> fetchSnippetsWithEmptyAbbreviation() override { return {}; }
    Fetch<HSSnippet> fetchSnippetsDeletedOnOrBefore(const QDateTime &) override { return {}; }
    Fetch<HSCategory> fetchAllCategories() override { return {}; }
    Fetch<HSCategory> fetchCategoriesWithShortcut() override { return {}; }
    HSCategory *fetchCategoryByUUID(const QString &) override { return nullptr; }
    HSSnippet *fetchSnippetByUUID(const QString &) override { return nullptr; }
    QString title(const HSSnippet *) override { return {}; }
    QString uuid(const HSSnippet *) override { return {}; }
    std::unique_ptr<QTextDocument> textCopy(const HSSnippet *) override { return std::make_unique<QTextDocument>(); }
    void setTitleIsCustom(HSSnippet *, bool) override {}
    void clearAbbreviation(HSSnippet *) override {}
    void deleteSnippet(HSSnippet *) override {}
    void moveToTrash(const QList<HSSnippet *> &) override {}
    HSSnippet *newPlainTextSnippet(const QString &) override { return nullptr; }
    std::optional<QString> uuid(const HSCategory *) override { return std::nullopt; }
    QString title(const HSCategory *) override { return {}; }
    CategoryType categoryType(const HSCategory *) override { return CategoryType::Folder; }
    QList<HSSnippet *> snippets(const HSCategory *) override { return {}; }
    void setSourceType(HSCategory *, int) override {}
    void detachFromFolder(HSSnippet *) override {}
    void deleteCategory(HSCategory *) override {}

private:
    QString m_author;
};

} // namespace

ShellStore &ShellStore::current()
{
    if (ShellStore *installed = ServiceRegistry::get<ShellStore>())
        return *installed;
    static EmptyShellStore empty;
    return empty;
}
