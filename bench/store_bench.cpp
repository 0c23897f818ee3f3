// The store with 10,000 and 20,000 snippets of 500 characters: the typed-word
// lookup, opening and loading, saving one change, the counts of every
// built-in category, and the memory the loaded records take; and another
// process's change of every snippet merged, at 10,000 and 50,000.
#include "BenchSnippets.h"
#include "store/ManagedObjectContext.h"
#include "store/ObjectStore.h"
#include "store/PersistenceController.h"
#include "store/RecordObservers.h"
#include "store/Snippet.h"
#include "store/StoreFileCheck.h"
#include "store/StoreHistory.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <map>

namespace {

long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// One store per size, made once, in its own data folder.
void useStoreWith(int count)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto &folder = folders[count];
    const bool fresh = !folder;
    if (fresh)
        folder = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder->path() + QStringLiteral("/config")));
    PersistenceController::resetForTesting();
    if (!fresh)
        return;
    addBenchmarkSnippets(count);
    PersistenceController::resetForTesting();
}

void BM_SnippetForAbbreviation(benchmark::State &state)
{
    useStoreWith(int(state.range(0)));
    PersistenceController &controller = PersistenceController::shared();
    controller.context();
    const QString typed = QStringLiteral("Abbr%1").arg(state.range(0) / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(controller.snippetForAbbreviation(typed));
}

// Bytes the allocator has handed out and not got back.
double heapMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

void BM_OpenAndLoad(benchmark::State &state)
{
    useStoreWith(int(state.range(0)));
    for (auto _ : state) {
        PersistenceController::resetForTesting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        malloc_trim(0);
        const long before = residentKilobytes();
        const double heapBefore = heapMegabytes();
        benchmark::DoNotOptimize(PersistenceController::shared().context());
        // The heap figure counts what the loaded records hold; resident memory
        // also shows pages the allocator kept from earlier rounds.
        state.counters["records_MB"] = heapMegabytes() - heapBefore;
        state.counters["resident_MB"] = double(residentKilobytes() - before) / 1024.0;
    }
}

// The read-only check that comes before the store is opened for writing:
// the closed store alone, and after a crash with a write-ahead log of one
// saved change beside it (judged on a copy).
void BM_CheckStoreFile(benchmark::State &state)
{
    useStoreWith(int(state.range(0)));
    PersistenceController &controller = PersistenceController::shared();
    const QString path = controller.storePath();
    const bool withLog = state.range(1) != 0;
    QByteArray store;
    QByteArray log;
    if (withLog) {
        controller.snippetForAbbreviation(QStringLiteral("abbr7"))->setPlainTextForPlainType(QStringLiteral("changed"));
        controller.save();
        QFile main(path);
        QFile wal(path + QStringLiteral("-wal"));
        if (main.open(QIODevice::ReadOnly) && wal.open(QIODevice::ReadOnly)) {
            store = main.readAll();
            log = wal.readAll();
        }
    }
    PersistenceController::resetForTesting();
    if (withLog) {
        QFile main(path);
        QFile wal(path + QStringLiteral("-wal"));
        if (main.open(QIODevice::WriteOnly) && wal.open(QIODevice::WriteOnly)) {
            main.write(store);
            wal.write(log);
        }
    }
    for (auto _ : state) {
        const StoreFileCheck check = StoreFileCheck::run(path);
        if (!check.usable)
            state.SkipWithError("the store was refused");
    }
}

void BM_SaveOneChangedSnippet(benchmark::State &state)
{
    useStoreWith(int(state.range(0)));
    PersistenceController &controller = PersistenceController::shared();
    Snippet *snippet = controller.snippetForAbbreviation(QStringLiteral("abbr7"));
    int round = 0;
    for (auto _ : state) {
        snippet->setPlainTextForPlainType(QStringLiteral("changed %1").arg(++round));
        benchmark::DoNotOptimize(controller.save());
    }
}

void BM_CountsOfEveryCategory(benchmark::State &state)
{
    useStoreWith(int(state.range(0)));
    PersistenceController &controller = PersistenceController::shared();
    Snippet *snippet = controller.snippetForAbbreviation(QStringLiteral("abbr7"));
    qint64 uses = 0;
    for (auto _ : state) {
        // A change first, so that every round counts afresh.
        snippet->setValueNotifying(Snippet::useCountAttribute, ++uses);
        for (CategoryType type : {CategoryType::AllSnippets, CategoryType::PlainText, CategoryType::Formatted,
                                  CategoryType::Image, CategoryType::Code, CategoryType::Smart, CategoryType::Trash})
            controller.updateNumberOfSnippets(type);
    }
}

// Another process changes the title of every snippet; this one merges the
// change, with so many views following one snippet each. Each record's
// notification passes every view's connection, which compares one pointer.
void BM_MergeEveryTitleChangedElsewhere(benchmark::State &state)
{
    const int count = int(state.range(0));
    useStoreWith(count);
    PersistenceController &controller = PersistenceController::shared();
    ManagedObjectContext *here = controller.context();
    QObject views;
    const QList<Snippet *> snippets = here->objects<Snippet>();
    int heard = 0;
    for (int view = 0; view < state.range(1); ++view) {
        Snippet *followed = snippets.at(view % snippets.size());
        connectRecordValueChanged(followed, &views, [&heard] { ++heard; });
        connectRecordObjectChanged(followed, &views, [&heard] { ++heard; });
    }
    ObjectStore elsewhere;
    QString error;
    if (!elsewhere.open(controller.storePath(), &error)) {
        state.SkipWithError("the store did not open a second time");
        return;
    }
    ManagedObjectContext other(&elsewhere, false);
    other.setTransactionAuthor(QString::fromLatin1(kShareExtensionAuthor));
    if (!other.loadAll(&error)) {
        state.SkipWithError("the second connection did not load the store");
        return;
    }
    here->mergeChangesFromOtherWriters();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (Snippet *snippet : other.objects<Snippet>())
            snippet->setPrimitiveValue(Snippet::titleAttribute, QStringLiteral("Title %1").arg(round));
        if (!other.save(&error))
            state.SkipWithError("the other connection did not save");
        state.ResumeTiming();
        benchmark::DoNotOptimize(here->mergeChangesFromOtherWriters());
    }
    benchmark::DoNotOptimize(heard);
}

} // namespace

BENCHMARK(BM_SnippetForAbbreviation)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenAndLoad)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CheckStoreFile)->ArgsProduct({{10000, 20000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOneChangedSnippet)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeEveryTitleChangedElsewhere)
    ->ArgsProduct({{10000, 50000}, {0, 20}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_CountsOfEveryCategory)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PersistenceController::resetForTesting();
    return 0;
}
