// Import and export at scale: CSV files of 10,000 and 50,000 rows through the CSV
// options window (with the Text column chosen, and left at "None", when every
// snippet gets the text of a new one; these report the memory the import
// added at its peak and once it is over and saved), own-format lists of 10,000 and 30,000 snippet records, an
// own snippet file of 23 MB of text (more than a snippet holds), and the PDF
// list of 10,000 snippets, and the export of 40,000 snippets through the
// export menu in each format. Each import runs into a fresh, empty store; the
// imports and exports report the longest time the event loop did not turn
// ("longest_step_ms"): the windows take no input for that long; the exports
// also the most CPU the main thread used in one step ("longest_step_cpu_ms").
// A run leaves nothing behind: its files live in temporary folders that go
// with it, also when a benchmark is skipped.
#include "BenchSnippets.h"
#include "LongestStep.h"
#include "ProcessMemory.h"
#include "WidgetBenchmarkMain.h"
#include "richtext/RichText.h"
#include "shell/NavigationModel.h"
#include "store/DeferredRecordWork.h"
#include "transfer/CsvOptionsDialog.h"
#include "transfer/ExportController.h"
#include "transfer/MainExportMenu.h"
#include "transfer/PropertyList.h"
#include "transfer/SnippetImporter.h"
#include "transfer/SnippetPDFExporter.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace {

QTemporaryDir &workFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// A new empty store in a folder of its own.
std::unique_ptr<QTemporaryDir> freshStore()
{
    auto folder = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder->path() + QStringLiteral("/config")));
    PersistenceController::resetForTesting();
    SnippetImporter::resetForTesting();
    SnippetImporter::shared().setUserMessenger([](const QString &, const QString &) {});
    PersistenceController::shared().context();
    return folder;
}

QString writeFile(const QString &name, const QByteArray &data)
{
    const QString path = workFolder().filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
    return path;
}

QString csvFile(int rows)
{
    QByteArray csv = "Title,Abbreviation,Text\n";
    for (int i = 0; i < rows; ++i)
        csv += QStringLiteral("Title %1,abbr%1,\"Line one of %1\nline two, with \"\"quotes\"\"\"\n").arg(i).toUtf8();
    return writeFile(QStringLiteral("rows.csv"), csv);
}

QString ownRecordsFile(int count)
{
    QVariantList records;
    for (int i = 0; i < count; ++i) {
        QTextDocument text;
        text.setPlainText(QStringLiteral("Snippet %1 with a few words of text").arg(i));
        records << QVariantMap{{QStringLiteral("uuid"), QStringLiteral("%1").arg(i)},
                               {QStringLiteral("title"), QStringLiteral("Title %1").arg(i)},
                               {QStringLiteral("text"), RichText::writeRtfd(text)},
                               {QStringLiteral("formatted"), 0},
                               {QStringLiteral("abbreviation"), QStringLiteral("abbr%1").arg(i)},
                               {QStringLiteral("executesAsJavaScript"), false},
                               {QStringLiteral("caseSensitivityType"), 0}};
    }
    return writeFile(QStringLiteral("records.plist"), PropertyList::toXml(records));
}

QString bigOwnFile()
{
    const QByteArray line
        = QByteArray("The quick brown fox jumps over the lazy dog, again and again. ").repeated(30) + '\n';
    const QVariantMap record{{QStringLiteral("title"), QStringLiteral("Big")},
                             {QStringLiteral("abbreviation"), QStringLiteral("zbig")},
                             {QStringLiteral("text"), line.repeated(23'000'000 / line.size())},
                             {QStringLiteral("formatted"), 1}};
    return writeFile(QStringLiteral("big.zorvanscrivel"), PropertyList::toXml(record));
}

// Until the import that was asked for has ended: it may start from the event
// loop, and it goes on from there.
void waitUntilImported()
{
    QEventLoop untilImported;
    QObject::connect(&SnippetImporter::shared(), &SnippetImporter::importFinished, &untilImported, &QEventLoop::quit);
    QCoreApplication::processEvents();
    if (SnippetImporter::shared().isImporting())
        untilImported.exec();
}

void reportLongestStep(benchmark::State &state, qint64 longest)
{
    state.counters["longest_step_ms"] = benchmark::Counter(double(longest), benchmark::Counter::kAvgIterations);
}

// The second argument: 1 imports the Text column, 0 leaves it at "None".
void BM_ImportCsvRows(benchmark::State &state)
{
    const QString path = csvFile(int(state.range(0)));
    const bool withText = state.range(1) != 0;
    qint64 longest = 0;
    double peakAdded = 0;
    double afterAdded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto store = freshStore();
        malloc_trim(0);
        resetPeakMemory();
        const double before = processMegabytes("VmRSS:");
        state.ResumeTiming();
        LongestStep step;
        CsvOptionsDialog *window = SnippetImporter::shared().csvImportOptionsWindow();
        window->setImportedCSVURLs({QUrl::fromLocalFile(path)},
                                   {nullptr, false, PersistenceController::shared().context()});
        // A large file is read from the event loop.
        while (!window->headers() && window->message().isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window->titlePopUpButton()->setCurrentIndex(2);
        window->abbreviationPopUpButton()->setCurrentIndex(3);
        window->textPopUpButton()->setCurrentIndex(withText ? 4 : 0);
        // A large file's rows become records from the event loop before the import starts.
        QEventLoop untilImported;
        QObject::connect(window, &CsvOptionsDialog::snippetsImported, &untilImported, &QEventLoop::quit);
        window->confirmOptions();
        if (PersistenceController::shared().allSnippets().size() != state.range(0))
            untilImported.exec();
        // What new snippets do a moment after they are made, and its save, belong to the import.
        while (DeferredRecordWork::shared().pendingCount() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        PersistenceController::shared().save();
        longest = std::max(longest, step.stop());
        state.PauseTiming();
        peakAdded = std::max(peakAdded, processMegabytes("VmHWM:") - before);
        malloc_trim(0);
        afterAdded = std::max(afterAdded, processMegabytes("VmRSS:") - before);
        state.ResumeTiming();
        if (PersistenceController::shared().allSnippets().size() != state.range(0)) {
            // A skipped benchmark runs no further iteration: timing can't be paused after it.
            state.SkipWithError("not every row was imported");
            break;
        }
    }
    reportLongestStep(state, longest);
    state.counters["peak_added_MB"] = peakAdded;
    state.counters["after_added_MB"] = afterAdded;
}

void BM_ImportOwnRecords(benchmark::State &state)
{
    const QString path = ownRecordsFile(int(state.range(0)));
    qint64 longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto store = freshStore();
        state.ResumeTiming();
        LongestStep step;
        qsizetype imported = 0;
        SnippetImporter::shared().importSnippets(nullptr, {QUrl::fromLocalFile(path)}, false,
                                                 PersistenceController::shared().context(),
                                                 [&imported](const QList<Snippet *> &made) { imported = made.size(); });
        waitUntilImported();
        longest = std::max(longest, step.stop());
        if (imported != state.range(0)) {
            state.SkipWithError("not every record was imported");
            break;
        }
    }
    reportLongestStep(state, longest);
}

// The text is refused as more than a snippet holds: what is measured is the reading.
void BM_ImportBigOwnFile(benchmark::State &state)
{
    const QString path = bigOwnFile();
    qint64 longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto store = freshStore();
        state.ResumeTiming();
        LongestStep step;
        SnippetImporter::shared().importSnippets(nullptr, {QUrl::fromLocalFile(path)}, false,
                                                 PersistenceController::shared().context());
        waitUntilImported();
        longest = std::max(longest, step.stop());
    }
    reportLongestStep(state, longest);
}

void BM_ExportPdf(benchmark::State &state)
{
    const auto store = freshStore();
    addBenchmarkSnippets(int(state.range(0)));
    const QList<Snippet *> snippets = PersistenceController::shared().allSnippets();
    for (auto _ : state) {
        const std::optional<QByteArray> pdf = SnippetPDFExporter::pdfData(snippets, QStringLiteral("Snippets"));
        benchmark::DoNotOptimize(pdf);
    }
}

// The export of every snippet of a store of 40,000 through the export menu,
// into an empty folder, in one format (by its place in the menu): the
// longest time the window took no input, the whole time, the highest
// resident memory before and during the export and what stays after it.
void BM_ExportSnippets(benchmark::State &state)
{
    const auto store = freshStore();
    addBenchmarkSnippets(40000);
    // As in the running application: what new snippets do a moment after
    // they are made is over, and a window has drawn text (the fonts are loaded).
    while (DeferredRecordWork::shared().pendingCount() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QLabel{QStringLiteral("Export")}.grab();
    const QString type = ExportController::exportTypes().at(state.range(0));
    qint64 longest = 0;
    qint64 longestCpu = 0;
    double peakBefore = 0;
    double peakDuring = 0;
    double before = 0;
    double after = 0;
    qint64 menuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir target;
        ExportController::resetForTesting();
        ExportController &controller = ExportController::shared();
        controller.setChoosers(
            [&target](QWidget *) { return target.path(); },
            [&target](QWidget *, const QString &name) { return target.filePath(name + QStringLiteral(".pdf")); });
        QString failure;
        controller.setFailureReporter([&failure](const QString &message) { failure = message; });
        peakBefore = processMegabytes("VmHWM:");
        malloc_trim(0);
        resetPeakMemory();
        before = processMegabytes("VmRSS:");
        state.ResumeTiming();
        LongestStep step;
        MainExportMenu menu(NavigationModel::shared());
        MainExportMenu::Scope all;
        all.title = QStringLiteral("All Snippets");
        all.titleNamesPDF = true;
        QEventLoop untilExported;
        QObject::connect(&controller, &ExportController::isExportingSnippetsChanged, &untilExported,
                         [&untilExported](bool exporting) {
                             if (!exporting)
                                 untilExported.quit();
                         });
        // Chosen from the event loop, as a click on the menu entry is.
        QTimer::singleShot(0, &menu, [&menu, &all, &type, &menuMs] {
            QElapsedTimer menuClock;
            menuClock.start();
            menu.exportScope(all, type);
            menuMs = menuClock.elapsed();
        });
        untilExported.exec();
        longest = std::max(longest, step.stop());
        longestCpu = std::max(longestCpu, step.longestCpuMs());
        state.PauseTiming();
        peakDuring = processMegabytes("VmHWM:");
        after = processMegabytes("VmRSS:");
        const qsizetype files = QDir(target.path()).entryList(QDir::Files).size();
        state.ResumeTiming();
        if (!failure.isEmpty() || files != (type == ExportController::pdfType ? 1 : 40000)) {
            state.SkipWithError("the export did not write every file");
            break;
        }
    }
    reportLongestStep(state, longest);
    state.counters["longest_step_cpu_ms"] = double(longestCpu);
    state.counters["rss_before_MB"] = before;
    state.counters["peak_rss_before_MB"] = peakBefore;
    state.counters["peak_rss_MB"] = peakDuring;
    state.counters["rss_after_MB"] = after;
    // The menu's part: the snippets fetched in the list's order.
    state.counters["menu_ms"] = double(menuMs);
}

} // namespace

BENCHMARK(BM_ImportCsvRows)
    ->ArgsProduct({{10000, 50000}, {1, 0}})
    ->ArgNames({"rows", "text"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
// A list holds at most 500,000 values, keys counted: some 33,000 records of 15.
BENCHMARK(BM_ImportOwnRecords)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ImportBigOwnFile)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
// Own snippet files, CSV, plain text, PDF. Run one at a time (--benchmark_filter) for its own peak memory.
BENCHMARK(BM_ExportSnippets)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] {
        ExportController::resetForTesting();
        SnippetImporter::resetForTesting();
        PersistenceController::resetForTesting();
    });
}
