// Moves, trash and snippet counts of the persistence controller.
#include "store/PersistenceController.h"

#include "platform/Log.h"
#include "platform/ServiceRegistry.h"
#include "store/HSCategory.h"
#include "store/HSSnippet.h"
#include "store/ManagedObjectContext.h"
#include "store/StoreHooks.h"

#include <QSet>

#include <array>

namespace {

constexpr std::array kCountedTypes{CategoryType::AllSnippets, CategoryType::PlainText, CategoryType::Formatted,
                                   CategoryType::Image,       CategoryType::Code,      CategoryType::Smart,
                                   CategoryType::Trash};

bool isCounted(CategoryType type)
{
    return std::find(kCountedTypes.begin(), kCountedTypes.end(), type) != kCountedTypes.end();
}

} // namespace

const PersistenceController::CategoryTally &PersistenceController::tally()
{
    ManagedObjectContext *current = context();
    if (!m_tally)
        m_tally = std::make_unique<CategoryTally>();
    if (m_tally->generation == current->changeGeneration())
        return *m_tally;
    // Indexed by the stored type code (0 to 8), then all and trash.
    std::array<int, 11> tallies{};
    constexpr size_t kAll = 9;
    constexpr size_t kTrash = 10;
    for (ManagedObject *object : current->registeredObjects(EntityKind::Snippet)) {
        auto *snippet = static_cast<HSSnippet *>(object);
        if (snippet->isDeleted())
            continue;
        if (snippet->isInTrash()) {
            ++tallies[kTrash];
            continue;
        }
        ++tallies[kAll];
        const qint64 code = snippet->integerValue(HSSnippet::formattedAttribute);
        if (code >= 0 && code <= 8)
            ++tallies[size_t(code)];
    }
    QHash<CategoryType, int> counts;
    counts.insert(CategoryType::AllSnippets, tallies[kAll]);
    counts.insert(CategoryType::Trash, tallies[kTrash]);
    counts.insert(CategoryType::PlainText, tallies[size_t(SnippetType::plainText)]);
    counts.insert(CategoryType::Formatted, tallies[size_t(SnippetType::formatted)]);
    counts.insert(CategoryType::Image, tallies[size_t(SnippetType::image)]);
    counts.insert(CategoryType::Code, tallies[size_t(SnippetType::code)]);
    counts.insert(CategoryType::Smart, tallies[size_t(SnippetType::smart)]);
    m_tally->counts = counts;
    m_tally->generation = current->changeGeneration();
    return *m_tally;
}

void PersistenceController::setPublishedCount(CategoryType type, int count)
{
    if (m_publishedCounts.value(type, -1) == count)
        return;
    m_publishedCounts.insert(type, count);
    Q_EMIT numberOfSnippetsChanged(type, count);
}

void PersistenceController::updateNumberOfSnippets(CategoryType type)
{
    if (!isCounted(type)) {
        Log::line(QStringLiteral("WARNING #rgjoogd - no need to update number of snippets for categoryType: ")
                  + caseName(type));
        return;
    }
    setPublishedCount(type, tally().counts.value(type, 0));
}

void PersistenceController::resetNumberOfSnippets(HSCategory *folder)
{
    const QList<HSCategory *> folders = folder ? QList<HSCategory *>{folder} : context()->objects<HSCategory>();
    for (HSCategory *each : folders) {
        each->setNumberOfSnippets(std::nullopt);
        Q_EMIT each->objectChanged();
        Q_EMIT folderCountReset(each);
    }
}

void PersistenceController::moveToTrash(const QList<HSSnippet *> &snippets)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (HSSnippet *snippet : snippets) {
        HSCategory *folder = snippet->category();
        snippet->setCategoryPrimitive(nullptr);
        snippet->setModifiedDate(now);
        snippet->setDeletionDate(now);
        if (folder)
            resetNumberOfSnippets(folder);
    }
    auto *navigation = ServiceRegistry::get<StoreNavigation>();
    if (navigation) {
        QList<HSSnippet *> selection = navigation->selectedSnippets();
        const QSet<HSSnippet *> trashed(snippets.begin(), snippets.end());
        selection.removeIf([&trashed](HSSnippet *snippet) { return trashed.contains(snippet); });
        navigation->setSelectedSnippets(selection);
    }
    updateNumberOfSnippets(CategoryType::AllSnippets);
    updateNumberOfSnippets(CategoryType::Trash);
    const auto selected = navigation ? navigation->categorySelection() : std::nullopt;
    if (selected && !selected->isFolder() && selected->type != CategoryType::AllSnippets)
        updateNumberOfSnippets(selected->type);
}

void PersistenceController::moveSnippetToFolder(HSSnippet *snippet, HSCategory *folder)
{
    snippet->setCategoryPrimitive(folder);
    snippet->touch();
}

void PersistenceController::moveSnippets(const QList<HSSnippet *> &snippets, HSCategory *target)
{
    for (HSSnippet *snippet : snippets) {
        snippet->setDeletionDate(QDateTime());
        HSCategory *previous = snippet->category();
        if (!target) {
            moveSnippetToFolder(snippet, nullptr);
        } else {
            switch (target->type()) {
            case CategoryType::Folder:
            case CategoryType::AllSnippets:
                moveSnippetToFolder(snippet, target);
                break;
            case CategoryType::PlainText:
                snippet->setType(SnippetType::plainText);
                break;
            case CategoryType::Formatted:
                snippet->setType(SnippetType::formatted);
                break;
            case CategoryType::Image:
                snippet->setType(SnippetType::image);
                break;
            case CategoryType::Code:
                snippet->setType(SnippetType::code);
                break;
            case CategoryType::Trash:
                moveToTrash({snippet});
                break;
            default:
                break;
            }
        }
        if (previous)
            resetNumberOfSnippets(previous);
    }
    resetNumberOfSnippets(target);
}

void PersistenceController::dropSnippet(HSSnippet *snippet, HSCategory *folder, std::optional<CategoryType> type)
{
    snippet->setDeletionDate(QDateTime());
    HSCategory *previous = snippet->category();
    const std::optional<CategoryType> target = folder ? std::optional<CategoryType>(folder->type()) : type;
    if (!target || *target == CategoryType::AllSnippets || *target == CategoryType::Folder) {
        moveSnippetToFolder(snippet, folder);
    } else if (*target == CategoryType::PlainText) {
        snippet->setType(SnippetType::plainText);
    } else if (*target == CategoryType::Formatted) {
        snippet->setType(SnippetType::formatted);
    } else if (*target == CategoryType::Image) {
        snippet->setType(SnippetType::image);
    } else if (*target == CategoryType::Code) {
        snippet->setType(SnippetType::code);
    } else if (*target == CategoryType::Trash) {
        moveToTrash({snippet});
    }
    if (previous)
        resetNumberOfSnippets(previous);
}

void PersistenceController::deletePermanently(const QList<HSSnippet *> &snippets)
{
    if (snippets.isEmpty()) {
        save();
        return;
    }
    ManagedObjectContext *current = context();
    for (HSSnippet *snippet : snippets) {
        Log::line(QStringLiteral("Permanently Deleting ") + snippet->title());
        current->deleteObject(snippet);
    }
    updateNumberOfSnippets(CategoryType::Trash);
}

void PersistenceController::emptyTrash()
{
    deletePermanently(snippetsInCategory(nullptr, CategoryType::Trash));
}
