// Reading CSV files through the CSV options window: time and the peak
// memory the read adds, against the file's size. Two files: the most rows a
// file may hold, with texts of a few hundred characters, and one field as
// long as a field may be.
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

qint64 statusKilobytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// Starts a new peak of resident memory at the present size.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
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
    qint64 added = 0;
    for (auto _ : state) {
        resetPeakMemory();
        const qint64 before = statusKilobytes("VmRSS:");
        window.setImportedCSVURLs({QUrl::fromLocalFile(path)}, {});
        waitUntilRead(window);
        added = std::max(added, statusKilobytes("VmHWM:") - before);
        if (!window.headers() || !window.message().isEmpty())
            state.SkipWithError("the file was not read");
        window.cancel();
    }
    const double fileMegabytes = double(QFile(path).size()) / (1024 * 1024);
    state.counters["file_MB"] = fileMegabytes;
    state.counters["peak_added_MB"] = double(added) / 1024;
    state.counters["peak_per_file_byte"] = double(added) / 1024 / fileMegabytes;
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
