/*
 * Supplies the store that ShellStore::current hands out: the one registered in ServiceRegistry, or
 * else a single static EmptyShellStore. The empty store reports no snippets and no changes,
 * accepts every commit and reports no save error. Its fetches are empty, its lookups return null,
 * and its mutators do nothing. Only the transaction author is kept, so a value that is set is read
 * back.
 */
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
    // None here means the save reported no error.
    std::optional<QString> save() override { return std::nullopt; }
    void requestSave() override {}
    void scheduleDuplicateFolderCleanup() override {}
    void updateNumberOfSnippets(CategoryType) override {}
    void importFiles(const QStringList &, bool) override {}
    // A default Fetch carries no error, so failed() is false and the result reads as a successful
    // empty fetch.
    Fetch<Snippet> fetchSnippetsWithTitle() override { return {}; }
    Fetch<Snippet> fetchSnippetsWithEmptyAbbreviation() override { return {}; }
    Fetch<Snippet> fetchSnippetsDeletedOnOrBefore(const QDateTime &) override { return {}; }
    Fetch<Category> fetchAllCategories() override { return {}; }
    Fetch<Category> fetchCategoriesWithShortcut() override { return {}; }
    Category *fetchCategoryByUUID(const QString &) override { return nullptr; }
    Snippet *fetchSnippetByUUID(const QString &) override { return nullptr; }
    QList<Snippet *> fetchSnippetsByUUIDs(const QStringList &) override { return {}; }
    QString title(const Snippet *) override { return {}; }
    QString uuid(const Snippet *) override { return {}; }
    // Returns a fresh empty document rather than null, and the caller owns it through the
    // unique_ptr.
    std::unique_ptr<QTextDocument> textCopy(const Snippet *) override { return std::make_unique<QTextDocument>(); }
    void setTitleIsCustom(Snippet *, bool) override {}
    void clearAbbreviation(Snippet *) override {}
    void deleteSnippet(Snippet *) override {}
    void moveToTrash(const QList<Snippet *> &) override {}
    Snippet *newPlainTextSnippet(const QString &) override { return nullptr; }
    std::optional<QString> uuid(const Category *) override { return std::nullopt; }
    QString title(const Category *) override { return {}; }
    // Every category reads as an ordinary folder.
    CategoryType categoryType(const Category *) override { return CategoryType::Folder; }
    QList<Snippet *> snippets(const Category *) override { return {}; }
    void setSourceType(Category *, int) override {}
    void detachFromFolder(Snippet *) override {}
    void deleteCategory(Category *) override {}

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
