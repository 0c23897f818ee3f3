// Reading CSV files through the CSV options window: time and the peak
// memory the read adds, against the file's size. Two files: the most rows a
// file may hold, with texts of a few hundred characters, and one field as
// long as a field may be.
#include "ProcessMemory.h"
#include "WidgetBenchmarkMain.h"
#include "transfer/CSVParser.h"
#include "transfer/CsvOptionsDialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>

#include <list>

namespace {

// A file of the test data that lasts as long as the benchmark.
QString writeFile(const QByteArray &data)
{
    static std::list<QTemporaryFile> files;
    QTemporaryFile &file = files.emplace_back();
    if (file.open()) {
        file.write(data);
        file.close();
    }
    return file.fileName();
}

QString manyRowsFile()
{
    QByteArray csv = "Title,Abbreviation,Text\n";
    const QByteArray text = QByteArray("Dear customer, thank you for your message. ").repeated(14);
    for (qsizetype i = 0; i < CSVParser::maxRows; ++i)
        csv += "Title " + QByteArray::number(i) + ",abbr" + QByteArray::number(i) + ",\"" + text + "\"\n";
    return writeFile(csv);
}

QString longFieldFile()
{
    return writeFile("Text\n\"" + QByteArray(CSVParser::maxFieldBytes - 2, 'x') + "\"\n");
}

// A large file is read on a worker while the window shows: the read ends when it shows the file.
void waitUntilRead(const CsvOptionsDialog &window)
{
    while (window.isLoading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void readThroughTheWindow(benchmark::State &state, const QString &path)
{
    CsvOptionsDialog window;
    double added = 0;
    for (auto _ : state) {
        resetPeakMemory();
        const double before = processMegabytes("VmRSS:");
        window.setImportedCSVURLs({QUrl::fromLocalFile(path)}, {});
        waitUntilRead(window);
        added = std::max(added, processMegabytes("VmHWM:") - before);
        if (!window.headers() || !window.message().isEmpty())
            state.SkipWithError("the file was not read");
        window.cancel();
    }
    const double fileMegabytes = double(QFile(path).size()) / (1024 * 1024);
    state.counters["file_MB"] = fileMegabytes;
    state.counters["peak_added_MB"] = added;
    state.counters["peak_per_file_byte"] = added / fileMegabytes;
}

void BM_ReadCsvManyRows(benchmark::State &state)
{
    readThroughTheWindow(state, manyRowsFile());
}

void BM_ReadCsvLongestField(benchmark::State &state)
{
    readThroughTheWindow(state, longFieldFile());
}

} // namespace

// The small file first: memory the large one freed would hide its peak.
BENCHMARK(BM_ReadCsvLongestField)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadCsvManyRows)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] {});
}
