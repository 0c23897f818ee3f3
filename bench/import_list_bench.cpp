// What follows an import of 10,000 to 100,000 snippets in the main window:
// the shown list of All Snippets taking the new rows and selecting them all,
// then all of them changing at once, and every count the import touched
// counted as they are filed and published.
#include "WidgetBenchmarkMain.h"
#include "library/SnippetsListView.h"
#include "library/SnippetsTableModel.h"
#include "shell/NavigationModel.h"
#include "store/Category.h"
#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A new empty store in a folder of its own.
std::unique_ptr<QTemporaryDir> freshStore()
{
    auto folder = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder->path() + QStringLiteral("/config")));
    PersistenceController::resetForTesting();
    PersistenceController::shared().context();
    return folder;
}

// New snippets as an import makes them, in memory.
QSet<Snippet *> importedSnippets(int count, Category *folder)
{
    ManagedObjectContext *context = PersistenceController::shared().context();
    QSet<Snippet *> made;
    made.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto *snippet = context->insertNewObject<Snippet>();
        snippet->applyTitle(QStringLiteral("Title %1").arg(i));
        snippet->setAbbreviation(QStringLiteral("abbr%1").arg(i));
        snippet->setPlainTextForPlainType(QStringLiteral("Line one of %1").arg(i));
        snippet->setCategoryPrimitive(folder);
        made.insert(snippet);
    }
    return made;
}

// The shown list takes the imported rows, and they are selected.
void importedRowsListedAndSelected(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const auto store = freshStore();
        NavigationModel::shared().setCategorySelectionStored(CategorySelection::ofType(CategoryType::AllSnippets));
        auto list = std::make_unique<SnippetsListView>(CategorySelection::ofType(CategoryType::AllSnippets));
        list->resize(400, 800);
        list->show();
        QCoreApplication::processEvents();
        const QSet<Snippet *> imported = importedSnippets(int(state.range(0)), nullptr);
        state.ResumeTiming();
        list->model()->processPendingChanges();
        NavigationModel::shared().setSelectedSnippets(imported);
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (list->model()->rowCount() != state.range(0))
            state.SkipWithError("not every row was listed");
        NavigationModel::shared().setSelectedSnippets({});
        list.reset();
        state.ResumeTiming();
    }
}

// After an import, every listed snippet changes in one turn (as a move of
// them all into a folder does): the list sorted by title finds each one's
// row, and moves the half whose title now sorts elsewhere.
void listedRowsChangeAtOnce(benchmark::State &state)
{
    const auto store = freshStore();
    const int count = int(state.range(0));
    const QSet<Snippet *> imported = importedSnippets(count, nullptr);
    SnippetsTableModel model(PersistenceController::shared().context(), CategoryType::AllSnippets, nullptr);
    model.setOrdering(SnippetSortOption::title, true);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        int i = 0;
        for (Snippet *snippet : imported) {
            snippet->applyTitle(i++ % 2 ? QStringLiteral("Title %1 %2").arg(i).arg(round)
                                        : QStringLiteral("Moved %1 %2").arg(i).arg(round));
        }
        state.ResumeTiming();
        model.processPendingChanges();
    }
    if (model.rowCount() != count)
        state.SkipWithError("not every row was listed");
}

// Every count an import into a folder touches, counted as the import files
// its snippets there (the counts follow each snippet's change) and then
// published and read: the snippets, made beforehand, are filed into the folder.
void countsAfterImport(benchmark::State &state)
{
    const auto store = freshStore();
    PersistenceController &controller = PersistenceController::shared();
    Category *folder = controller.fetchOrCreateCategory(QStringLiteral("title"), true, QStringLiteral("Work"));
    const QSet<Snippet *> imported = importedSnippets(int(state.range(0)), nullptr);
    for (auto _ : state) {
        for (Snippet *snippet : imported)
            snippet->setCategoryPrimitive(folder);
        controller.updateCountsAfterChanges({folder});
        const int counted = controller.numberOfSnippets(folder, CategoryType::Folder);
        state.PauseTiming();
        if (counted != int(imported.size()))
            state.SkipWithError("the folder's count missed snippets");
        for (Snippet *snippet : imported)
            snippet->setCategoryPrimitive(nullptr);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(importedRowsListedAndSelected)
    ->Arg(10'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(listedRowsChangeAtOnce)->Arg(10'000)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(countsAfterImport)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { PersistenceController::resetForTesting(); });
}
