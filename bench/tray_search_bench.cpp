// The tray menu's search over 10,000 snippets: one keystroke's search with
// its grouping, as the menu runs it after each edit of the search field;
// and the same over a real store of 10,000 snippets through the menu's
// source, with the store unchanged and after a change. The whole keystroke
// (search and entries drawn) over 10,000 and 20,000 snippets, from a fixed
// list and from the store. Opening the menu over 10,000 and 50,000 snippets,
// the first time after the start and later. The longest turn of the event
// loop while the search's list is made again after a snippet is added.
// Where a benchmark takes a second argument, it picks the library: 0 short
// texts, 1 letters of about 370 characters with accented words and titles of
// their own (BenchSnippets.h), as a support team's library holds.
#include "BenchSnippets.h"
#include "shell/tray/SnippetMenuSearch.h"
#include "shell/tray/StatusMenuSnippetSource.h"
#include "shell/tray/StoreMenuSnippetSource.h"
#include "shell/tray/TrayMenuController.h"
#include "store/Category.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/Snippet.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

QList<MenuSnippet> makeSnippets(int count, bool letters = false)
{
    QList<MenuSnippet> snippets;
    snippets.reserve(count);
    for (int i = 0; i < count; ++i) {
        MenuSnippet snippet;
        snippet.objectID = QStringLiteral("id-%1").arg(i);
        if (letters) {
            const BenchmarkLetter letter = benchmarkLetter(i);
            snippet.title = letter.title;
            snippet.abbreviation = letter.abbreviation;
            snippet.plainText = letter.text;
            snippet.contentString = letter.text;
            if (i % 5 != 0) {
                snippet.categoryID = QStringLiteral("folder-%1").arg(i % 40);
                snippet.categoryTitle = QStringLiteral("Folder %1").arg(i % 40);
            }
            snippets.append(snippet);
            continue;
        }
        snippet.title = QStringLiteral("Snippet number %1 about topic %2").arg(i).arg(i % 97);
        snippet.abbreviation = QStringLiteral(";s%1").arg(i);
        snippet.plainText = QStringLiteral("Dear customer, thank you for message %1. We will answer within %2 days. "
                                           "Kind regards, the support team of department %3.")
                                .arg(i)
                                .arg(i % 7)
                                .arg(i % 13);
        snippet.contentString = snippet.plainText;
        if (i % 5 != 0) {
            snippet.categoryID = QStringLiteral("folder-%1").arg(i % 40);
            snippet.categoryTitle = QStringLiteral("Folder %1").arg(i % 40);
        }
        snippets.append(snippet);
    }
    return snippets;
}

void searchKeystroke(benchmark::State &state, const char *typed)
{
    const QList<MenuSnippet> snippets = makeSnippets(10'000);
    const SnippetMenuQuery query{QString::fromUtf8(typed), std::nullopt, 7};
    for (auto _ : state) {
        auto groups = searchSnippetMenu(snippets, query);
        benchmark::DoNotOptimize(groups);
    }
}

// A store of `count` snippets in 40 folders, short texts or letters, made
// once per size and kind in a private data folder.
void useStore(int count, bool letters = false)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> stores;
    static int current = 0;
    const int wanted = count * 2 + int(letters);
    if (current == wanted)
        return;
    current = wanted;
    auto &folder = stores[wanted];
    const bool fresh = !folder;
    if (fresh)
        folder = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder->path() + QStringLiteral("/config")));
    PersistenceController::resetForTesting();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!fresh)
        return;
    ManagedObjectContext *context = PersistenceController::shared().context();
    QList<Category *> folders;
    for (int i = 0; i < 40; ++i) {
        folders.append(context->insertNewObject<Category>());
        folders.last()->setTitle(QStringLiteral("Folder %1").arg(i));
    }
    for (const MenuSnippet &made : makeSnippets(count, letters)) {
        auto *snippet = context->insertNewObject<Snippet>();
        snippet->setPlainTextForPlainType(made.plainText);
        snippet->setAbbreviation(made.abbreviation);
        snippet->applyTitle(made.title);
        // Most of them used, as in a library of long standing.
        snippet->setPrimitiveValue(Snippet::useCountAttribute, made.objectID.mid(3).toInt() % 11);
        if (!made.categoryID.isEmpty())
            snippet->setCategoryPrimitive(folders.at(made.categoryID.mid(7).toInt()));
    }
    PersistenceController::shared().save();
    // Read again from the file, as the application finds a library at its start.
    PersistenceController::resetForTesting();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PersistenceController::shared().context();
}

void storeKeystroke(benchmark::State &state, bool storeChanged)
{
    useStore(10'000);
    StoreMenuSnippetSource source;
    Snippet *edited = PersistenceController::shared().allSnippets().first();
    const SnippetMenuQuery query{QStringLiteral("regards"), std::nullopt, 7};
    int round = 0;
    for (auto _ : state) {
        if (storeChanged)
            edited->setAbbreviation(QStringLiteral(";edited%1").arg(++round));
        auto groups = source.searchMenu(query);
        benchmark::DoNotOptimize(groups);
    }
}

// A source that hands out a fixed list, as the store's does between changes.
class ListSource : public StatusMenuSnippetSource
{
public:
    explicit ListSource(QList<MenuSnippet> snippets)
        : m_snippets(std::move(snippets))
    {
    }
    QList<MenuSnippet> menuSnippets() override { return m_snippets; }
    QList<MenuSnippet> mostPopularSnippets(int) override { return {}; }
    std::optional<InsertableSnippet> insertableSnippet(const QString &) override { return std::nullopt; }
    void incrementUseCount(const QString &) override {}
    bool categoryExists(const QString &) override { return true; }

private:
    QList<MenuSnippet> m_snippets;
};

// What the user waits for at a keystroke in the open menu: the search, and
// the menu's 25 entries made again with their pictures.
void menuKeystroke(benchmark::State &state)
{
    TrayMenuController controller(std::make_shared<ListSource>(makeSnippets(int(state.range(0)), state.range(1) != 0)));
    controller.setUpMenus();
    // Open, as the user types into it: an open menu measures its entries anew as they change.
    controller.snippetsMenu()->popup(QPoint(10, 10));
    QCoreApplication::processEvents();
    bool flip = false;
    for (auto _ : state) {
        controller.setSearchString(QString::fromLatin1(flip ? "regards" : "regard"));
        flip = !flip;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The source's search list made in the turns after the first search, and
// the menu's entries placed with it.
void waitForTheSearchList(const StoreMenuSnippetSource &source)
{
    while (!source.listIsMade())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The same over the store, with the store unchanged between keystrokes or
// changed before each (as a use of a snippet changes its count).
void menuKeystrokeOverStore(benchmark::State &state, bool storeChanged)
{
    useStore(int(state.range(0)), state.range(1) != 0);
    auto source = std::make_shared<StoreMenuSnippetSource>();
    TrayMenuController controller(source);
    controller.setUpMenus();
    controller.setSearchString(QStringLiteral("regard"));
    waitForTheSearchList(*source);
    Snippet *edited = PersistenceController::shared().allSnippets().first();
    bool flip = false;
    int round = 0;
    for (auto _ : state) {
        if (storeChanged)
            edited->setAbbreviation(QStringLiteral(";edited%1").arg(++round));
        controller.setSearchString(QString::fromLatin1(flip ? "regards" : "regard"));
        flip = !flip;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Opening the snippets menu over the store (its Most Popular filled): the
// first opening after the start, with a source that has made nothing but
// what it makes while the application is idle, or a later one.
void menuOpening(benchmark::State &state, bool first)
{
    useStore(int(state.range(0)), state.range(1) != 0);
    auto controller = std::make_unique<TrayMenuController>(std::make_shared<StoreMenuSnippetSource>());
    controller->setUpMenus();
    if (!first)
        Q_EMIT controller->snippetsMenu()->aboutToShow();
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            controller.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            controller = std::make_unique<TrayMenuController>(std::make_shared<StoreMenuSnippetSource>());
            controller->setUpMenus();
            // What the source does once the application is idle after the start.
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        Q_EMIT controller->snippetsMenu()->aboutToShow();
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

// A keystroke over the store of a term that no snippet holds, and no
// continuation of the last: every entry of the kept list read, its folders'
// snippets interleaved.
void menuKeystrokeFindingNothing(benchmark::State &state)
{
    useStore(int(state.range(0)), state.range(1) != 0);
    StoreMenuSnippetSource source;
    const SnippetMenuQuery zebra{QStringLiteral("zebra"), std::nullopt, 7};
    const SnippetMenuQuery quagga{QStringLiteral("quagga"), std::nullopt, 7};
    source.searchMenu(zebra);
    bool flip = false;
    for (auto _ : state) {
        auto groups = source.searchMenu((flip = !flip) ? quagga : zebra);
        benchmark::DoNotOptimize(groups);
    }
}

// The whole keystroke (search and entries) in the open menu over the store,
// a word typed key by key whose start holds little and the rest nothing.
// Counters: the longest key and the mean, in milliseconds.
void menuTypingOverStore(benchmark::State &state)
{
    useStore(int(state.range(0)), state.range(1) != 0);
    auto source = std::make_shared<StoreMenuSnippetSource>();
    TrayMenuController controller(source);
    controller.setUpMenus();
    controller.snippetsMenu()->popup(QPoint(10, 10));
    QCoreApplication::processEvents();
    controller.setSearchString(QStringLiteral("x"));
    waitForTheSearchList(*source);
    const QString word = QStringLiteral("zebra crossing");
    double longest = 0;
    double total = 0;
    int keys = 0;
    for (auto _ : state) {
        for (qsizetype length = 1; length <= word.size(); ++length) {
            QElapsedTimer timer;
            timer.start();
            controller.setSearchString(word.left(length));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            longest = std::max(longest, ms);
            total += ms;
            ++keys;
        }
    }
    state.counters["longest_key_ms"] = longest;
    state.counters["mean_key_ms"] = keys ? total / keys : 0;
}

// The longest turn of the event loop from `start` (in a turn of its own)
// until `done`, one turn at a time as the application's loop runs.
template <typename Start, typename Done> double longestTurnMs(Start &&start, Done &&done)
{
    QElapsedTimer timer;
    timer.start();
    start();
    double longestMs = double(timer.nsecsElapsed()) / 1e6;
    while (!done()) {
        timer.restart();
        QCoreApplication::processEvents();
        longestMs = std::max(longestMs, double(timer.nsecsElapsed()) / 1e6);
    }
    return longestMs;
}

// Closes the menu and lets its controller and source go, deleted as the application would.
void letGoOfTheMenu(std::unique_ptr<TrayMenuController> &controller, std::shared_ptr<StoreMenuSnippetSource> &source)
{
    controller->snippetsMenu()->close();
    controller.reset();
    source.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The menu's first opening after the start: the longest turn of the event
// loop from the opening (the menu shown and drawn) until the search's list is
// made in its slices. The library is read from its file, and its delayed work
// is done first, as at a start.
void firstOpeningLongestTurn(benchmark::State &state)
{
    useStore(int(state.range(0)), state.range(1) != 0);
    const QDeadlineTimer settled(6'000);
    while (!settled.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    double longestMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto source = std::make_shared<StoreMenuSnippetSource>();
        auto controller = std::make_unique<TrayMenuController>(source);
        controller->setUpMenus();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        longestMs = std::max(longestMs, longestTurnMs([&] { controller->snippetsMenu()->popup(QPoint(0, 0)); },
                                                      [&] { return source->listIsMade(); }));
        state.PauseTiming();
        letGoOfTheMenu(controller, source);
        state.ResumeTiming();
    }
    state.counters["longest_turn_ms"] = longestMs;
}

// Whether the menu shows entries found by its search.
bool showsFoundEntries(QMenu &menu)
{
    const QList<QAction *> entries = menu.actions();
    return std::any_of(entries.begin(), entries.end(), [](const QAction *entry) {
        return entry->isVisible() && !entry->isSeparator()
            && TrayMenuController::tag(entry) == TrayMenuController::resultEntryTag;
    });
}

// The first keystroke right after the menu's first opening, before any of
// the search's list was made: the longest turn of the event loop from the
// key (its own turn first) until the menu shows what the search finds.
void firstKeystrokeMakesTheList(benchmark::State &state)
{
    useStore(int(state.range(0)), state.range(1) != 0);
    double longestMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto source = std::make_shared<StoreMenuSnippetSource>();
        auto controller = std::make_unique<TrayMenuController>(source);
        controller->setUpMenus();
        // What the source does once the application is idle after the start.
        QCoreApplication::processEvents();
        controller->snippetsMenu()->popup(QPoint(0, 0));
        state.ResumeTiming();
        longestMs = std::max(longestMs,
                             longestTurnMs([&] { controller->setSearchString(QStringLiteral("regards")); },
                                           [&] { return showsFoundEntries(*controller->snippetsMenu()); }));
        state.PauseTiming();
        letGoOfTheMenu(controller, source);
        state.ResumeTiming();
    }
    state.counters["longest_turn_ms"] = longestMs;
}

// A snippet added while the menu's search list is kept: the list is made
// again while the event loop turns; the figure is its longest turn.
void listMadeAgainAfterAnInsert(benchmark::State &state)
{
    useStore(int(state.range(0)));
    StoreMenuSnippetSource source;
    source.mostPopularSnippets(snippetMenuResultLimit);
    source.searchMenu(SnippetMenuQuery{QStringLiteral("regards"), std::nullopt, 7});
    ManagedObjectContext *context = PersistenceController::shared().context();
    double longestMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto *added = context->insertNewObject<Snippet>();
        added->setPlainTextForPlainType(QStringLiteral("Added"));
        state.ResumeTiming();
        // Turns until a search no longer has to finish the list itself.
        for (int turn = 0; turn < 1000; ++turn) {
            QElapsedTimer timer;
            timer.start();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            longestMs = std::max(longestMs, double(timer.nsecsElapsed()) / 1e6);
        }
        state.PauseTiming();
        context->deleteObject(added);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["longest_turn_ms"] = longestMs;
}

} // namespace

BENCHMARK_CAPTURE(menuOpening, first, true)->ArgsProduct({{10'000, 50'000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(menuOpening, later, false)->ArgsProduct({{10'000, 50'000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(firstOpeningLongestTurn)
    ->ArgsProduct({{10'000, 50'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(listMadeAgainAfterAnInsert)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(menuKeystroke)->ArgsProduct({{1'000, 10'000, 20'000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(menuKeystrokeFindingNothing)->ArgsProduct({{20'000, 50'000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(menuTypingOverStore)->ArgsProduct({{10'000, 50'000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(firstKeystrokeMakesTheList)->ArgsProduct({{50'000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(menuKeystrokeOverStore, unchangedStore, false)
    ->ArgsProduct({{10'000, 20'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(menuKeystrokeOverStore, afterAChange, true)
    ->ArgsProduct({{10'000, 20'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The menu's source over the store: a keystroke while the store is unchanged
// (the list is kept) and right after a change (the list is made again).
BENCHMARK_CAPTURE(storeKeystroke, unchangedStore, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(storeKeystroke, afterAChange, true)->Unit(benchmark::kMillisecond);

// A term every snippet holds (the most work: all match, 25 kept) and one
// that no snippet holds (every field of every snippet read to its end).
BENCHMARK_CAPTURE(searchKeystroke, matchesAll, "regards")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchKeystroke, matchesNone, "zebra")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchKeystroke, oneLetter, "s")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PersistenceController::resetForTesting();
    return 0;
}
