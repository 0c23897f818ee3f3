// The memory that 10,000 and 50,000 snippets cost, step by step as a user
// meets them: the launch (the store read in the background and the labelled
// macros counted, then the memory given back as the application does), the
// tray menu's search used, and the main window opened with its list and its
// search texts folded. Each step reports, over an empty store:
//   heap_MB       the heap in use once the step is done (mallinfo2)
//   rss_MB        the resident set once the step is done and memory given back
//   peak_rss_MB   the highest resident set during the step (VmHWM, reset first)
// The library is what an import from CSV leaves: ";sN" abbreviations, texts
// of 60 to 200 characters, titles generated from them, 40 folders; or, for
// the second argument 1, letters of about 370 characters with accented words
// and titles of their own, as a support team's library holds (BenchSnippets.h).
#include "BenchSnippets.h"
#include "ProcessMemory.h"
#include "WidgetBenchmarkMain.h"
#include "library/FoldedSnippetTexts.h"
#include "library/SnippetEditorMainView.h"
#include "macros/MacroEngineServices.h"
#include "macros/MacroInterpreter.h"
#include "shell/NavigationModel.h"
#include "shell/tray/StoreMenuSnippetSource.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/Snippet.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

double heapMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

struct Memory {
    double heap = 0;
    double resident = 0;
};

Memory memoryNow()
{
    malloc_trim(0);
    return {heapMegabytes(), processMegabytes("VmRSS:")};
}

void report(benchmark::State &state, const char *step, const Memory &base, const Memory &after, double peak)
{
    state.counters[std::string(step) + "_heap_MB"] = after.heap - base.heap;
    state.counters[std::string(step) + "_rss_MB"] = after.resident - base.resident;
    state.counters[std::string(step) + "_peak_rss_MB"] = peak - base.resident;
}

void waitFor(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(120'000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void librarySteps(benchmark::State &state)
{
    const int count = int(state.range(0));
    const bool letters = state.range(1) != 0;
    QTemporaryDir empty;
    QTemporaryDir full;
    for (const QTemporaryDir *folder : {&empty, &full}) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder->path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder->path() + QStringLiteral("/config")));
        writeBenchmarkStore(folder == &full ? count : 0, letters);
    }
    PersistenceController::resetForTesting();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    installMacroEngineServices();
    NavigationModel::shared().setCategorySelectionStored(CategorySelection::ofType(CategoryType::AllSnippets));

    for (auto _ : state) {
        // The same steps over an empty store first: what the library adds is the difference.
        std::array<Memory, 4> emptyFigures;
        std::array<Memory, 4> figures;
        std::array<double, 4> peaks{};
        for (const bool withLibrary : {false, true}) {
            std::array<Memory, 4> &at = withLibrary ? figures : emptyFigures;
            qputenv("XDG_DATA_HOME", QFile::encodeName(withLibrary ? full.path() : empty.path()));
            at[0] = memoryNow();
            resetPeakMemory();
            PersistenceController &store = PersistenceController::shared();
            store.loadInBackground();
            waitFor([&store] { return store.isLoaded(); });
            MacroInterpreter::shared().numberOfLabeledMacros(
                {MacroType::date, MacroType::textField, MacroType::options});
            if (withLibrary)
                peaks[1] = processMegabytes("VmHWM:");
            at[1] = memoryNow();

            resetPeakMemory();
            {
                StoreMenuSnippetSource tray;
                tray.mostPopularSnippets(snippetMenuResultLimit);
                tray.searchMenu(SnippetMenuQuery{QStringLiteral("regards"), std::nullopt, 7});
                QCoreApplication::processEvents();
                if (withLibrary)
                    peaks[2] = processMegabytes("VmHWM:");
                at[2] = memoryNow();

                resetPeakMemory();
                FoldedSnippetTexts &folded = FoldedSnippetTexts::shared();
                QSignalSpy prepared(&folded, &FoldedSnippetTexts::prepared);
                folded.prepare(store.context());
                SnippetEditorMainView window;
                window.resize(1024, 700);
                window.show();
                waitFor([&prepared] { return !prepared.isEmpty(); });
                QCoreApplication::processEvents();
                if (withLibrary)
                    peaks[3] = processMegabytes("VmHWM:");
                at[3] = memoryNow();
                window.hide();
            }
            FoldedSnippetTexts::resetForTesting();
            PersistenceController::resetForTesting();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        const char *steps[] = {"", "launch", "tray", "window"};
        for (size_t step = 1; step < 4; ++step) {
            // Each step's figures over those of the empty store at the same step.
            report(state, steps[step], emptyFigures[step], figures[step], peaks[step]);
        }
    }
}

} // namespace

BENCHMARK(librarySteps)
    ->Args({10'000, 0})
    ->Args({50'000, 0})
    ->Args({10'000, 1})
    ->Args({50'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] {
        FoldedSnippetTexts::resetForTesting();
        PersistenceController::resetForTesting();
    });
}
