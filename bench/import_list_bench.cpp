// What follows an import of 10,000 and 50,000 snippets in the main window:
// the shown list of All Snippets taking the new rows and selecting them all,
// and every count the import touched published and counted again.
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

// Every count an import into a folder touches, published and counted again.
void countsAfterImport(benchmark::State &state)
{
    const auto store = freshStore();
    PersistenceController &controller = PersistenceController::shared();
    Category *folder = controller.fetchOrCreateCategory(QStringLiteral("title"), true, QStringLiteral("Work"));
    importedSnippets(int(state.range(0)), folder);
    for (auto _ : state) {
        controller.updateCountsAfterChanges({folder});
        benchmark::DoNotOptimize(controller.numberOfSnippets(folder, CategoryType::Folder));
    }
}

} // namespace

BENCHMARK(importedRowsListedAndSelected)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(countsAfterImport)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { PersistenceController::resetForTesting(); });
}
