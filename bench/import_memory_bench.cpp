// The memory an import costs, against the same library read at start. Two
// imports into a fresh store: 80 own snippet files of image snippets, each
// holding an SVG picture of about 3 MB drawn on 5,600 x 5,600 pixels, handed
// over at once; and 50,000 rows as the CSV options window hands them over
// (a title, an abbreviation and a text of 60 to 200 characters, made on the
// importer's reading thread). Each
// reports, over the empty store:
//   peak_MB           the highest resident set while the import ran and saved
//   after_import_MB   the resident set once the import is saved (malloc_trim first)
//   read_at_start_MB  the resident set of the same library read from the file, as at start
//   longest_step_ms   the longest time the event loop did not turn during the import
//   longest_step_cpu_ms  the most CPU the main thread used in one such step (a
//                     busy machine makes a step wait for the CPU, which the
//                     time alone does not tell apart)
// An import that gives its memory back leaves after_import_MB close to
// read_at_start_MB.
#include "LongestStep.h"
#include "ProcessMemory.h"
#include "WidgetBenchmarkMain.h"
#include "richtext/TextAttachment.h"
#include "store/DeferredRecordWork.h"
#include "store/PersistenceController.h"
#include "store/SnippetFileEncoder.h"
#include "store/SnippetRichText.h"
#include "transfer/SnippetImporter.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace {

double residentNow()
{
    malloc_trim(0);
    return processMegabytes("VmRSS:");
}

void useDataFolder(const QString &folder)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + QStringLiteral("/config")));
}

void dropStore()
{
    PersistenceController::resetForTesting();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Shapes of random colours, `bytes` of them, on a page just within the image readers' limit.
QByteArray bigSvg(quint32 seed, qsizetype bytes)
{
    QRandomGenerator random(seed);
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"5600\" height=\"5600\">\n";
    while (svg.size() < bytes) {
        svg += QStringLiteral("<path d=\"M%1 %2 l%3 %4 l%5 %6 z\" fill=\"#%7\" opacity=\"0.5\"/>\n")
                   .arg(random.bounded(5600))
                   .arg(random.bounded(5600))
                   .arg(random.bounded(-300, 300))
                   .arg(random.bounded(-300, 300))
                   .arg(random.bounded(-300, 300))
                   .arg(random.bounded(-300, 300))
                   .arg(random.bounded(1 << 24), 6, 16, QLatin1Char('0'))
                   .toLatin1();
    }
    return svg + "</svg>\n";
}

QList<QUrl> svgSnippetFiles(const QString &folder, int count)
{
    QList<QUrl> files;
    for (int i = 0; i < count; ++i) {
        SnippetFileEncoder::Contents contents;
        contents.title = QStringLiteral("SVG %1").arg(i);
        contents.abbreviation = QStringLiteral("zsvg%1").arg(i);
        contents.archive = SnippetRichText::archiveOfAttachments(
            {TextAttachment{bigSvg(quint32(i), 3 * 1024 * 1024), QStringLiteral("picture.svg"), QString(), {}}});
        contents.isImage = true;
        contents.formatted = 2;
        QString error;
        const std::optional<QByteArray> data = SnippetFileEncoder::encode(contents, &error);
        const QString path = folder + QStringLiteral("/svg%1.zorvanscrivel").arg(i);
        QFile file(path);
        if (!data || !file.open(QIODevice::WriteOnly))
            qFatal("the snippet file could not be written: %s", qPrintable(error));
        file.write(*data);
        files << QUrl::fromLocalFile(path);
    }
    return files;
}

QList<SnippetRecord> csvRows(int count)
{
    static const QStringList words = QStringLiteral("the of and to in is you that it he was for on are as with his "
                                                    "they at be this have from or one had by word but not what all "
                                                    "were we when your can said there use an each which regards")
                                         .split(QLatin1Char(' '));
    QRandomGenerator random(7);
    QList<SnippetRecord> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i) {
        const qsizetype length = 60 + random.bounded(141);
        QString text;
        while (text.size() < length)
            text += words.at(random.bounded(int(words.size()))) + QLatin1Char(' ');
        text.truncate(length);
        records << SnippetRecord{{QStringLiteral("title"), QStringLiteral("Row %1").arg(i)},
                                 {QStringLiteral("abbreviation"), QStringLiteral(";s%1").arg(i)},
                                 {QStringLiteral("plainText"), text}};
    }
    return records;
}

// Runs `start` (an import) into a fresh store until it is saved and the new
// snippets' delayed work is done, then reads the library again as at start.
// `prepare` makes what the import is handed, in the memory measured but
// before the steps are.
void measureImport(benchmark::State &state, qsizetype expected, const std::function<void()> &start,
                   const std::function<void()> &prepare = {})
{
    for (auto _ : state) {
        QTemporaryDir store;
        useDataFolder(store.path());
        SnippetImporter::resetForTesting();
        SnippetImporter::shared().setUserMessenger([](const QString &, const QString &) {});
        PersistenceController::shared().context();
        const double before = residentNow();
        resetPeakMemory();
        if (prepare)
            prepare();
        LongestStep step;
        QEventLoop untilImported;
        QObject::connect(&SnippetImporter::shared(), &SnippetImporter::importFinished, &untilImported,
                         &QEventLoop::quit);
        start();
        if (SnippetImporter::shared().isImporting())
            untilImported.exec();
        while (DeferredRecordWork::shared().pendingCount() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        PersistenceController::shared().save();
        state.counters["longest_step_ms"] = double(step.stop());
        state.counters["longest_step_cpu_ms"] = double(step.longestCpuMs());
        state.counters["peak_MB"] = processMegabytes("VmHWM:") - before;
        state.counters["after_import_MB"] = residentNow() - before;
        const qsizetype imported = PersistenceController::shared().allSnippets().size();
        SnippetImporter::resetForTesting();
        dropStore();

        PersistenceController &library = PersistenceController::shared();
        library.loadInBackground();
        const QDeadlineTimer deadline(120'000);
        while (!library.isLoaded() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        state.counters["read_at_start_MB"] = residentNow() - before;
        dropStore();
        if (imported != expected) {
            state.SkipWithError("not every snippet was imported");
            break;
        }
    }
}

void BM_ImportSvgSnippetFiles(benchmark::State &state)
{
    QTemporaryDir folder;
    const QList<QUrl> files = svgSnippetFiles(folder.path(), int(state.range(0)));
    measureImport(state, state.range(0), [&files] {
        SnippetImporter::shared().importSnippets(nullptr, files, false, PersistenceController::shared().context());
    });
}

void BM_ImportCsvRowsAsTheWindowHandsThem(benchmark::State &state)
{
    QList<SnippetRecord> records;
    measureImport(
        state, state.range(0),
        [&records] {
            SnippetImporter::shared().importRecords(std::exchange(records, {}),
                                                    {nullptr, false, PersistenceController::shared().context()});
        },
        [&records, count = int(state.range(0))] {
            // Made on the importer's reading thread and handed over whole, as the window does.
            QThreadPool &reading = SnippetImporter::readingThread();
            reading.start([&records, count] { records = csvRows(count); });
            reading.waitForDone();
        });
}

} // namespace

BENCHMARK(BM_ImportSvgSnippetFiles)->Arg(80)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportCsvRowsAsTheWindowHandsThem)->Arg(50'000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] {
        SnippetImporter::resetForTesting();
        PersistenceController::resetForTesting();
    });
}
