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
#include "store/Category.h"
#include "store/ManagedObjectContext.h"
#include "store/ObjectStore.h"
#include "store/PersistenceController.h"
#include "store/Snippet.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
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

const QStringList &words()
{
    static const QStringList made = QStringLiteral("the of and to in is you that it he was for on are as with his they "
                                                   "at be this have from or one had by word "
                                                   "but not what all were we when your can said there use an each "
                                                   "which she do how their if will up other about "
                                                   "out many then them these so some her would make like him into time "
                                                   "has look two more write go see number no "
                                                   "way could people my than first water been call who oil its now "
                                                   "find long down day did get come made may part "
                                                   "regards")
                                        .split(QLatin1Char(' '));
    return made;
}

// A store of `count` snippets in the data folder `folder`, written as another
// process writes (so that the records carry none of the application's delayed
// work), to be loaded as at launch.
void writeStore(const QString &folder, int count, bool letters)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + QStringLiteral("/config")));
    PersistenceController::shared().context();
    const QString path = PersistenceController::shared().storePath();
    PersistenceController::resetForTesting();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ObjectStore store;
    QString error;
    if (!store.open(path, &error))
        qFatal("%s", qPrintable(error));
    ManagedObjectContext writer(&store, false);
    QList<Category *> folders;
    for (int i = 0; i < 40; ++i) {
        folders.append(writer.insertNewObject<Category>());
        folders.last()->setPrimitiveValue(Category::titleAttribute, QStringLiteral("Folder %1").arg(i));
        folders.last()->setPrimitiveValue(Category::typeAttribute, 0);
        folders.last()->setPrimitiveValue(Category::sourceTypeAttribute, 10);
        folders.last()->setPrimitiveValue(Category::sortAttribute, i);
    }
    QRandomGenerator random(7);
    for (int i = 0; i < count; ++i) {
        QString text;
        const BenchmarkLetter letter = letters ? benchmarkLetter(i) : BenchmarkLetter{};
        if (letters) {
            text = letter.text;
        } else {
            const qsizetype length = 60 + random.bounded(141);
            while (text.size() < length)
                text += words().at(random.bounded(words().size())) + QLatin1Char(' ');
            text.truncate(length);
        }
        auto *snippet = writer.insertNewObject<Snippet>();
        snippet->setPrimitiveValue(Snippet::plainTextAttribute, text);
        snippet->setPrimitiveValue(Snippet::abbreviationAttribute, QStringLiteral(";s%1").arg(i));
        if (letters) {
            snippet->setPrimitiveValue(Snippet::titleAttribute, letter.title);
            snippet->setPrimitiveValue(Snippet::titleIsCustomAttribute, true);
        } else {
            snippet->setPrimitiveValue(Snippet::titleAttribute, snippet->generatedTitle());
        }
        snippet->setPrimitiveValue(Snippet::formattedAttribute, 0);
        snippet->setPrimitiveValue(Snippet::useCountAttribute, i % 11);
        if (i % 5 != 0)
            snippet->setToOne(Snippet::categoryAttribute, folders.at(i % 40));
    }
    if (!writer.save(&error))
        qFatal("%s", qPrintable(error));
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
    writeStore(empty.path(), 0, letters);
    writeStore(full.path(), count, letters);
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
