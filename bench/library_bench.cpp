// The main window's snippet library over stores of 10,000 and 20,000
// snippets in 40 folders: filling the list when a category is chosen, one
// search keystroke (the first, with the texts folded at load and without;
// then as typing goes on), what folding at load costs the main thread, a re-sort, one edited snippet finding its new
// row, and opening the main window's content with its list of All Snippets.
// The search keystrokes and the memory the folded texts hold run at 50,000 too.
#include "WidgetBenchmarkMain.h"
#include "library/FoldedSnippetTexts.h"
#include "library/SnippetEditorMainView.h"
#include "library/SnippetsListView.h"
#include "library/SnippetsTableModel.h"
#include "shell/NavigationModel.h"
#include "store/CaseFoldedFields.h"
#include "store/Category.h"
#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"
#include "store/ObjectStore.h"
#include "store/PersistenceController.h"
#include "store/SharedPackedTexts.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>
#include <malloc.h>

namespace {

QList<Category *> folders;

// A store of `count` snippets in 40 folders, made once per size in a private data folder.
void useStore(int count)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> stores;
    static int current = 0;
    if (current == count)
        return;
    auto &folder = stores[count];
    const bool fresh = !folder;
    if (fresh)
        folder = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder->path() + QStringLiteral("/config")));
    FoldedSnippetTexts::resetForTesting();
    PersistenceController::resetForTesting();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    current = count;
    if (fresh) {
        // Written as another process writes (a context that is not the
        // application's), so that the records carry none of the delayed work
        // of snippets made in the application; then loaded as at launch.
        PersistenceController::shared().context();
        const QString path = PersistenceController::shared().storePath();
        PersistenceController::resetForTesting();
        ObjectStore store;
        QString error;
        if (!store.open(path, &error))
            qFatal("%s", qPrintable(error));
        ManagedObjectContext writer(&store, false);
        QList<Category *> made;
        for (int i = 0; i < 40; ++i) {
            made.append(writer.insertNewObject<Category>());
            made.last()->setPrimitiveValue(Category::titleAttribute, QStringLiteral("Folder %1").arg(i));
            made.last()->setPrimitiveValue(Category::typeAttribute, 0);
            made.last()->setPrimitiveValue(Category::sourceTypeAttribute, 10);
            made.last()->setPrimitiveValue(Category::sortAttribute, i);
        }
        for (int i = 0; i < count; ++i) {
            auto *snippet = writer.insertNewObject<Snippet>();
            snippet->setPrimitiveValue(
                Snippet::plainTextAttribute,
                QStringLiteral("Dear customer, thank you for message %1. We will answer within %2 days. Kind regards, "
                               "the support team of département %3.")
                    .arg(i)
                    .arg(i % 7)
                    .arg(i % 13));
            snippet->setPrimitiveValue(Snippet::abbreviationAttribute, QStringLiteral(";s%1").arg(i));
            snippet->setPrimitiveValue(Snippet::titleAttribute,
                                       QStringLiteral("Snippet number %1 about topic %2").arg(i).arg(i % 97));
            snippet->setPrimitiveValue(Snippet::titleIsCustomAttribute, true);
            snippet->setPrimitiveValue(Snippet::formattedAttribute, 0);
            snippet->setPrimitiveValue(Snippet::useCountAttribute, i % 11);
            snippet->setPrimitiveValue(Snippet::creationDateAttribute, 1'700'000'000'000 + qint64(i) * 1000);
            if (i % 5 != 0)
                snippet->setToOne(Snippet::categoryAttribute, made.at(i % 40));
        }
        if (!writer.save(&error))
            qFatal("%s", qPrintable(error));
    }
    folders = PersistenceController::shared().context()->objects<Category>();
}

// Choosing a category: the list's rows fetched and sorted.
void switchCategory(benchmark::State &state)
{
    useStore(int(state.range(0)));
    ManagedObjectContext *context = PersistenceController::shared().context();
    for (auto _ : state) {
        SnippetsTableModel list(context, CategoryType::AllSnippets, nullptr);
        benchmark::DoNotOptimize(list.rowCount());
    }
}

// One keystroke in the search field: the rows narrowed again. The first
// search folds the texts once; later keystrokes reuse them.
void searchKeystroke(benchmark::State &state)
{
    useStore(int(state.range(0)));
    SnippetsTableModel list(PersistenceController::shared().context(), CategoryType::AllSnippets, nullptr);
    bool flip = false;
    for (auto _ : state) {
        list.setSearch(QString::fromUtf8(flip ? "departement 1" : "départem"), 7);
        flip = !flip;
        benchmark::DoNotOptimize(list.rowCount());
    }
}

// The first keystroke as the user meets it: the texts were folded on a
// worker thread once the store was loaded, before anyone could type.
void firstSearchKeystroke(benchmark::State &state)
{
    useStore(int(state.range(0)));
    SnippetsTableModel list(PersistenceController::shared().context(), CategoryType::AllSnippets, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        FoldedSnippetTexts::resetForTesting();
        FoldedSnippetTexts &folded = FoldedSnippetTexts::shared();
        QSignalSpy prepared(&folded, &FoldedSnippetTexts::prepared);
        folded.prepare(PersistenceController::shared().context());
        if (!prepared.wait(10'000))
            state.SkipWithError("the texts were never folded");
        state.ResumeTiming();
        list.setSearch(QStringLiteral("regards"), 7);
        benchmark::DoNotOptimize(list.rowCount());
    }
}

// The first keystroke had nothing been folded before: every text is folded on it.
void firstSearchKeystrokeUnprepared(benchmark::State &state)
{
    useStore(int(state.range(0)));
    SnippetsTableModel list(PersistenceController::shared().context(), CategoryType::AllSnippets, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        FoldedSnippetTexts::resetForTesting();
        FoldedSnippetTexts::shared().follow(PersistenceController::shared().context());
        state.ResumeTiming();
        list.setSearch(QStringLiteral("regards"), 7);
        benchmark::DoNotOptimize(list.rowCount());
    }
}

// The same beside the tray menu's list, which keeps the texts first, in
// store order, and with the list by use count (each count's snippets all
// over the store): each text folded is compared with the tray's bytes for
// its snippet, which lie in another order.
void firstSearchKeystrokeUnpreparedBesideTheTrayList(benchmark::State &state)
{
    useStore(int(state.range(0)));
    ManagedObjectContext *context = PersistenceController::shared().context();
    const int trayList = 0;
    SharedPackedTexts &kept = SharedPackedTexts::shared();
    for (ManagedObject *record : context->registeredObjects(EntityKind::Snippet)) {
        auto *snippet = static_cast<Snippet *>(record);
        kept.keep(&trayList, record->storeOrder(),
                  CaseFoldedFields::of(snippet->title(), snippet->abbreviation(), snippet->plainText()).bytes);
    }
    SnippetsTableModel list(context, CategoryType::AllSnippets, nullptr);
    list.setOrdering(SnippetSortOption::useCount, true);
    for (auto _ : state) {
        state.PauseTiming();
        FoldedSnippetTexts::resetForTesting();
        FoldedSnippetTexts::shared().follow(context);
        state.ResumeTiming();
        list.setSearch(QStringLiteral("regards"), 7);
        benchmark::DoNotOptimize(list.rowCount());
    }
    kept.letGo(&trayList);
}

// The tray menu's list made once the window's search has folded every text
// as it read them, its list by use count: the list keeps the texts in store
// order, each compared with the window's bytes for its snippet.
void trayListKeptAfterTheWindowsSearch(benchmark::State &state)
{
    useStore(int(state.range(0)));
    ManagedObjectContext *context = PersistenceController::shared().context();
    SnippetsTableModel list(context, CategoryType::AllSnippets, nullptr);
    list.setOrdering(SnippetSortOption::useCount, true);
    const int trayList = 0;
    SharedPackedTexts &kept = SharedPackedTexts::shared();
    for (auto _ : state) {
        state.PauseTiming();
        kept.letGo(&trayList);
        FoldedSnippetTexts::resetForTesting();
        FoldedSnippetTexts::shared().follow(context);
        list.setSearch(QStringLiteral("regards"), 7);
        std::vector<QByteArray> trayTexts;
        for (ManagedObject *record : context->registeredObjects(EntityKind::Snippet)) {
            auto *snippet = static_cast<Snippet *>(record);
            trayTexts.push_back(
                CaseFoldedFields::of(snippet->title(), snippet->abbreviation(), snippet->plainText()).bytes);
        }
        state.ResumeTiming();
        size_t index = 0;
        for (ManagedObject *record : context->registeredObjects(EntityKind::Snippet))
            kept.keep(&trayList, record->storeOrder(), trayTexts[index++]);
    }
    kept.letGo(&trayList);
}

// What the preparation at load costs the main thread: reading the texts
// for the worker (the folding itself runs beside it).
void prepareFoldedTexts(benchmark::State &state)
{
    useStore(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        FoldedSnippetTexts::resetForTesting();
        FoldedSnippetTexts &folded = FoldedSnippetTexts::shared();
        QSignalSpy prepared(&folded, &FoldedSnippetTexts::prepared);
        state.ResumeTiming();
        folded.prepare(PersistenceController::shared().context());
        state.PauseTiming();
        if (!prepared.wait(10'000))
            state.SkipWithError("the texts were never folded");
        state.ResumeTiming();
    }
}

double heapMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// The heap the folded texts hold once prepared (what the open main window
// keeps for its search), and the most the preparation held on the way,
// sampled every millisecond.
void foldedTextsMemory(benchmark::State &state)
{
    useStore(int(state.range(0)));
    for (auto _ : state) {
        FoldedSnippetTexts::resetForTesting();
        malloc_trim(0);
        const double before = heapMegabytes();
        double peak = before;
        FoldedSnippetTexts &folded = FoldedSnippetTexts::shared();
        QSignalSpy prepared(&folded, &FoldedSnippetTexts::prepared);
        QTimer sample;
        QObject::connect(&sample, &QTimer::timeout, [&peak] { peak = std::max(peak, heapMegabytes()); });
        sample.start(1);
        folded.prepare(PersistenceController::shared().context());
        if (prepared.isEmpty() && !prepared.wait(60'000))
            state.SkipWithError("the texts were never folded");
        sample.stop();
        const double held = heapMegabytes() - before;
        state.counters["held_MB"] = held;
        state.counters["peak_MB"] = std::max(peak - before, held);
    }
}

void resort(benchmark::State &state)
{
    useStore(int(state.range(0)));
    SnippetsTableModel list(PersistenceController::shared().context(), CategoryType::AllSnippets, nullptr);
    bool flip = false;
    for (auto _ : state) {
        list.setOrdering(flip ? SnippetSortOption::title : SnippetSortOption::creationDate, flip);
        flip = !flip;
    }
}

// An edit that moves one snippet: its row alone moves.
void editedSnippetMoves(benchmark::State &state)
{
    useStore(int(state.range(0)));
    SnippetsTableModel list(PersistenceController::shared().context(), CategoryType::AllSnippets, nullptr);
    list.setOrdering(SnippetSortOption::title, true);
    Snippet *edited = list.snippetAt(list.rowCount() / 2);
    int round = 0;
    for (auto _ : state) {
        edited->applyTitle(QStringLiteral("%1 renamed").arg(round++ % 2 ? "A" : "Z"));
        list.processPendingChanges();
    }
}

// The main window's content built, laid out and shown with All Snippets chosen.
void openWindow(benchmark::State &state)
{
    useStore(int(state.range(0)));
    NavigationModel::shared().setCategorySelectionStored(CategorySelection::ofType(CategoryType::AllSnippets));
    for (auto _ : state) {
        SnippetEditorMainView view;
        view.resize(1280, 800);
        view.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(view.snippetList());
        state.PauseTiming();
        view.hide();
        state.ResumeTiming();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

BENCHMARK(switchCategory)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK(searchKeystroke)->Arg(10'000)->Arg(20'000)->Arg(50'000)->Unit(benchmark::kMillisecond);
BENCHMARK(firstSearchKeystroke)->Arg(10'000)->Arg(20'000)->Arg(50'000)->Unit(benchmark::kMillisecond);
BENCHMARK(firstSearchKeystrokeUnprepared)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK(firstSearchKeystrokeUnpreparedBesideTheTrayList)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK(trayListKeptAfterTheWindowsSearch)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK(foldedTextsMemory)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(prepareFoldedTexts)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK(resort)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK(editedSnippetMoves)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK(openWindow)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { PersistenceController::resetForTesting(); });
}
