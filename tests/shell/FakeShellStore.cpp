/*
 * Implements the in-memory shell store. Each record is a row in a deque, paired by position with a
 * store object that serves as its handle, and a map leads from handle back to row. Fetches skip
 * rows marked deleted, and named fetches fail when their name is in `failingFetches`. Mutating and
 * fetching calls append a line to `calls`, so tests can check which calls were made and in what
 * order.
 */
#include "FakeShellStore.h"

Snippet *FakeShellStore::addSnippet(SnippetRow snippet)
{
    // Appending to a deque keeps existing elements in place, so row pointers stored in the map
    // stay valid.
    m_snippets.push_back(std::move(snippet));
    // Row and handle are pushed together, so index i in `m_snippets` and `m_snippetObjects` always
    // describes the same snippet.
    m_snippetObjects.push_back(std::make_unique<Snippet>());
    m_snippetRecords.emplace(m_snippetObjects.back().get(), &m_snippets.back());
    return m_snippetObjects.back().get();
}

Snippet *FakeShellStore::addSnippet(const QString &uuid)
{
    SnippetRow snippet;
    snippet.uuid = uuid;
    return addSnippet(snippet);
}

Category *FakeShellStore::addCategory(const QString &uuid, const QString &title)
{
    CategoryRow category;
    category.uuid = uuid;
    category.title = title;
    return addCategory(category);
}

// Same pairing as for snippets: each category row at index i has the handle at index i.
Category *FakeShellStore::addCategory(CategoryRow category)
{
    m_categories.push_back(std::move(category));
    m_categoryObjects.push_back(std::make_unique<Category>());
    m_categoryRecords.emplace(m_categoryObjects.back().get(), &m_categories.back());
    return m_categoryObjects.back().get();
}

// Linear search by handle; returns -1 for a category not made by this store.
int FakeShellStore::indexOf(Category *category)
{
    for (size_t index = 0; index < m_categoryObjects.size(); ++index) {
        if (m_categoryObjects[index].get() == category)
            return static_cast<int>(index);
    }
    return -1;
}

void FakeShellStore::setTransactionAuthor(const QString &newAuthor)
{
    author = newAuthor;
    calls << QStringLiteral("setTransactionAuthor ") + newAuthor;
}

void FakeShellStore::startHistoryMerging(const HistoryMerging &configuration)
{
    // The first `arg` fills %1 to %3 with the strings and the second fills %4 with the age, for
    // example "startHistoryMerging me [me,other] suite 3600".
    calls << QStringLiteral("startHistoryMerging %1 [%2] %3 %4")
                 .arg(configuration.currentAuthor, configuration.allAuthors.join(QLatin1Char(',')),
                      configuration.markSuiteName)
                 .arg(configuration.maximumHistoryAgeSeconds);
}

bool FakeShellStore::hasSnippets()
{
    // Only the `deleted` flag hides a snippet, so trashed snippets, which keep `deleted` false,
    // still count.
    return std::any_of(m_snippets.cbegin(), m_snippets.cend(), [](const SnippetRow &snippet) { return !snippet.deleted; });
}

std::optional<QString> FakeShellStore::save()
{
    // The call is logged and counted even when the save fails.
    calls << QStringLiteral("save");
    ++saves;
    // On failure `hasUnsavedChanges` is left as it was, so the store still reports changes.
    if (saveError)
        return saveError;
    hasUnsavedChanges = false;
    return std::nullopt;
}

void FakeShellStore::importFiles(const QStringList &paths, bool asPlainText)
{
    // Each import is recorded as its paths followed by one mode word: "plain" or "as-is".
    imports << (paths + QStringList{asPlainText ? QStringLiteral("plain") : QStringLiteral("as-is")});
}

template <typename Predicate>
ShellStore::Fetch<Snippet> FakeShellStore::snippetsWhere(const QString &name, Predicate predicate)
{
    // The name is logged before the failure check, so failed fetches also show in `calls`.
    calls << name;
    Fetch<Snippet> fetch;
    if (failingFetches.contains(name)) {
        // A failing fetch returns only the error, with no records.
        fetch.error = QStringLiteral("disk I/O error");
        return fetch;
    }
    for (size_t index = 0; index < m_snippets.size(); ++index) {
        if (!m_snippets[index].deleted && predicate(m_snippets[index]))
            fetch.records.append(objectOf(index));
    }
    return fetch;
}

ShellStore::Fetch<Snippet> FakeShellStore::fetchSnippetsWithTitle()
{
    // A title that was never set is a null QString and is excluded; a title set to an empty string
    // still matches.
    return snippetsWhere(QStringLiteral("fetchSnippetsWithTitle"), [](const SnippetRow &s) { return !s.title.isNull(); });
}

ShellStore::Fetch<Snippet> FakeShellStore::fetchSnippetsWithEmptyAbbreviation()
{
    // Only an abbreviation that is present and empty matches; a missing one does not.
    return snippetsWhere(QStringLiteral("fetchSnippetsWithEmptyAbbreviation"),
                         [](const SnippetRow &s) { return s.abbreviation && s.abbreviation->isEmpty(); });
}

ShellStore::Fetch<Snippet> FakeShellStore::fetchSnippetsDeletedOnOrBefore(const QDateTime &cutOff)
{
    // The cut-off is kept so tests can check which date the caller passed.
    lastCutOff = cutOff;
    // Inclusive: a deletion date equal to the cut-off matches. Rows with no deletion date are
    // excluded.
    return snippetsWhere(QStringLiteral("fetchSnippetsDeletedOnOrBefore"),
                         [cutOff](const SnippetRow &s) { return s.deletionDate && *s.deletionDate <= cutOff; });
}

ShellStore::Fetch<Category> FakeShellStore::fetchAllCategories()
{
    calls << QStringLiteral("fetchAllCategories");
    Fetch<Category> fetch;
    if (failingFetches.contains(QStringLiteral("fetchAllCategories"))) {
        fetch.error = QStringLiteral("disk I/O error");
        return fetch;
    }
    for (size_t index = 0; index < m_categories.size(); ++index) {
        if (!m_categories[index].deleted)
            fetch.records.append(m_categoryObjects[index].get());
    }
    return fetch;
}

ShellStore::Fetch<Category> FakeShellStore::fetchCategoriesWithShortcut()
{
    calls << QStringLiteral("fetchCategoriesWithShortcut");
    Fetch<Category> fetch;
    if (failingFetches.contains(QStringLiteral("fetchCategoriesWithShortcut"))) {
        fetch.error = QStringLiteral("disk I/O error");
        return fetch;
    }
    for (size_t index = 0; index < m_categories.size(); ++index) {
        if (!m_categories[index].deleted && m_categories[index].hasShortcut)
            fetch.records.append(m_categoryObjects[index].get());
    }
    return fetch;
}

Category *FakeShellStore::fetchCategoryByUUID(const QString &uuid)
{
    for (size_t index = 0; index < m_categories.size(); ++index) {
        // The optional uuid is compared with the QString; a category without a uuid never matches.
        // The first match wins.
        if (!m_categories[index].deleted && m_categories[index].uuid == uuid)
            return m_categoryObjects[index].get();
    }
    return nullptr;
}

Snippet *FakeShellStore::fetchSnippetByUUID(const QString &uuid)
{
    for (size_t index = 0; index < m_snippets.size(); ++index) {
        if (!m_snippets[index].deleted && m_snippets[index].uuid == uuid)
            return objectOf(index);
    }
    return nullptr;
}

QList<Snippet *> FakeShellStore::fetchSnippetsByUUIDs(const QStringList &uuids)
{
    QList<Snippet *> snippets;
    // Results follow the order of `uuids`. Unknown uuids are skipped, and a repeated uuid yields
    // its snippet again.
    for (const QString &uuid : uuids) {
        if (Snippet *snippet = fetchSnippetByUUID(uuid))
            snippets.append(snippet);
    }
    return snippets;
}

std::unique_ptr<QTextDocument> FakeShellStore::textCopy(const Snippet *snippet)
{
    // Each call builds a new document from the stored text, so edits to it leave the row
    // unchanged.
    return std::make_unique<QTextDocument>(constRecord(snippet).text);
}

void FakeShellStore::moveToTrash(const QList<Snippet *> &snippets)
{
    calls << QStringLiteral("moveToTrash %1").arg(snippets.size());
    for (Snippet *snippet : snippets) {
        // Trashing clears the folder and stamps the current time, but leaves `deleted` false, so
        // fetches still return the snippet.
        record(snippet).folderIndex = -1;
        record(snippet).deletionDate = QDateTime::currentDateTime();
    }
}

Snippet *FakeShellStore::newPlainTextSnippet(const QString &text)
{
    calls << QStringLiteral("newPlainTextSnippet");
    SnippetRow snippet;
    // The number is the row count before adding, so with two rows already present the new uuid is
    // "new-2".
    snippet.uuid = QStringLiteral("new-%1").arg(m_snippets.size());
    snippet.text = text;
    return addSnippet(snippet);
}

QList<Snippet *> FakeShellStore::snippets(const Category *category)
{
    QList<Snippet *> found;
    for (size_t index = 0; index < m_snippets.size(); ++index) {
        const SnippetRow &snippet = m_snippets[index];
        // The folder index must be a valid index into the category rows. It is matched by
        // comparing that row's address with the row behind the given handle.
        if (!snippet.deleted && snippet.folderIndex >= 0
            && &m_categories[static_cast<size_t>(snippet.folderIndex)] == &constRecord(category))
            found.append(objectOf(index));
    }
    return found;
}

void FakeShellStore::detachFromFolder(Snippet *snippet)
{
    record(snippet).folderIndex = -1;
    // `detached` records that the detach call happened, separately from just having no folder.
    record(snippet).detached = true;
}

QStringList FakeShellStore::storedTexts() const
{
    QStringList texts;
    // Covers every row, deleted ones included, in the order they were added.
    for (const SnippetRow &snippet : m_snippets)
        texts << snippet.text;
    return texts;
}
