// The main window's snippet library over stores of 10,000 and 20,000
// snippets in 40 folders: filling the list when a category is chosen, one
// search keystroke (the first, with the texts folded at load and without;
// then as typing goes on), what folding at load costs the main thread, a re-sort, one edited snippet finding its new
// row, and opening the main window's content with its list of All Snippets.
// The search keystrokes and the memory the folded texts hold run at 50,000 too.
// The second argument, where there is one, picks the library: 0 short
// texts of about 140 characters, 1 letters of about 370 with accented words
// and titles of their own (BenchSnippets.h), as a support team's library holds.
#include "BenchSnippets.h"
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
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>
#include <malloc.h>
#include <time.h>

namespace {

QList<Category *> folders;

// A store of `count` snippets in 40 folders, short texts or letters, made
// once per size and kind in a private data folder.
void useStore(int count, bool letters = false)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> stores;
    static int current = 0;
    const int wanted = count * 2 + int(letters);
    if (current == wanted)
        return;
    auto &folder = stores[wanted];
    const bool fresh = !folder;
    if (fresh)
        folder = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder->path() + QStringLiteral("/config")));
    FoldedSnippetTexts::resetForTesting();
    PersistenceController::resetForTesting();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    current = wanted;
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
            const BenchmarkLetter letter = letters ? benchmarkLetter(i) : BenchmarkLetter{};
            snippet->setPrimitiveValue(
                Snippet::plainTextAttribute,
                letters ? letter.text
                        : QStringLiteral("Dear customer, thank you for message %1. We will answer within %2 days. Kind "
                                         "regards, the support team of département %3.")
                              .arg(i)
                              .arg(i % 7)
                              .arg(i % 13));
            snippet->setPrimitiveValue(Snippet::abbreviationAttribute, QStringLiteral(";s%1").arg(i));
            snippet->setPrimitiveValue(Snippet::titleAttribute,
                                       letters ? letter.title
                                               : QStringLiteral("Snippet number %1 about topic %2").arg(i).arg(i % 97));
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

// The main thread's own time since `start` (its CPU time), in milliseconds:
// while a search runs on another thread, the main thread waits idle.
double mainThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Until the list shows the rows of its last search (one run in the background comes back through the event loop).
void waitForRows(const SnippetsTableModel &list)
{
    while (list.searchIsRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// One keystroke in the search field whose term is no continuation of the
// last one (nor met among the last few): every row is read again. Time: until
// the list shows the rows found; CPU: the main thread's part of it.
void searchKeystroke(benchmark::State &state)
{
    useStore(int(state.range(0)), state.range(1) != 0);
    SnippetsTableModel list(PersistenceController::shared().context(), CategoryType::AllSnippets, nullptr);
    const QStringList terms = QStringLiteral("regards water people number first could write little time look more "
                                             "call find long down made")
                                  .split(QLatin1Char(' '));
    int round = 0;
    for (auto _ : state) {
        list.setSearch(terms.at(round++ % terms.size()), 7);
        waitForRows(list);
        benchmark::DoNotOptimize(list.rowCount());
    }
}

// A word typed into the main window's search field key by key and taken
// back key by key, as the user meets it: each key's search, the list's reset
// and its drawing, over texts folded before as the window folds them.
// Counters, in milliseconds: the longest key and the mean of all keys until
// the list shows its rows, and the same of the main thread's time alone (a
// search run in the background leaves it free meanwhile).
void searchTyping(benchmark::State &state)
{
    useStore(int(state.range(0)), state.range(1) != 0);
    FoldedSnippetTexts::resetForTesting();
    FoldedSnippetTexts &folded = FoldedSnippetTexts::shared();
    QSignalSpy prepared(&folded, &FoldedSnippetTexts::prepared);
    folded.prepare(PersistenceController::shared().context());
    if (!prepared.wait(60'000))
        state.SkipWithError("the texts were never folded");
    const QString word = QString::fromUtf8("départem");
    double longest = 0;
    double total = 0;
    double longestMain = 0;
    double totalMain = 0;
    int keys = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A list of its own each round: what one round searched is not met again.
        auto list = std::make_unique<SnippetsListView>(CategorySelection::ofType(CategoryType::AllSnippets));
        list->resize(400, 800);
        list->show();
        QCoreApplication::processEvents();
        auto *field = list->findChild<QLineEdit *>(QStringLiteral("snippetListSearchField"));
        const auto *rows = list->findChild<SnippetsTableModel *>();
        state.ResumeTiming();
        const auto key = [&](const QString &text) {
            QElapsedTimer timer;
            timer.start();
            const double mainStart = mainThreadMilliseconds();
            field->setText(text);
            waitForRows(*rows);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            const double mainMs = mainThreadMilliseconds() - mainStart;
            longest = std::max(longest, ms);
            total += ms;
            longestMain = std::max(longestMain, mainMs);
            totalMain += mainMs;
            ++keys;
        };
        for (qsizetype length = 1; length <= word.size(); ++length)
            key(word.left(length));
        for (qsizetype length = word.size() - 1; length >= 0; --length)
            key(word.left(length));
        state.PauseTiming();
        list.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["longest_key_ms"] = longest;
    state.counters["mean_key_ms"] = keys ? total / keys : 0;
    state.counters["longest_key_main_ms"] = longestMain;
    state.counters["mean_key_main_ms"] = keys ? totalMain / keys : 0;
}

// The first keystroke as the user meets it: the texts were folded on a
// worker thread once the store was loaded, before anyone could type.
void firstSearchKeystroke(benchmark::State &state)
{
    useStore(int(state.range(0)), state.range(1) != 0);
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
        waitForRows(list);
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
        waitForRows(list);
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
        waitForRows(list);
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
        waitForRows(list);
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
    useStore(int(state.range(0)), state.range(1) != 0);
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
BENCHMARK(searchKeystroke)
    ->ArgsProduct({{10'000, 20'000, 50'000}, {0}})
    ->Args({10'000, 1})
    ->Args({50'000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(searchTyping)->ArgsProduct({{10'000, 50'000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);
// Each round folds every text first, untimed: a fixed count keeps the run short.
BENCHMARK(firstSearchKeystroke)
    ->ArgsProduct({{10'000, 20'000, 50'000}, {0}})
    ->Args({10'000, 1})
    ->Args({50'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(firstSearchKeystrokeUnprepared)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK(firstSearchKeystrokeUnpreparedBesideTheTrayList)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK(trayListKeptAfterTheWindowsSearch)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK(foldedTextsMemory)->ArgsProduct({{10'000, 50'000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(prepareFoldedTexts)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK(resort)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK(editedSnippetMoves)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK(openWindow)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { PersistenceController::resetForTesting(); });
}
