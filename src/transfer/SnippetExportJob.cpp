#include "transfer/SnippetExportJob.h"

#include "platform/Log.h"
#include "store/Snippet.h"
#include "store/SnippetFileEncoder.h"
#include "transfer/PropertyList.h"
#include "transfer/SnippetPDFExporter.h"
#include "transfer/SnippetTextExports.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <numeric>
#include <optional>
#include <vector>

namespace {

// Copies waiting for the worker at most: enough to keep it busy between two slices.
constexpr qsizetype kMostWaiting = 2000;
// How long one slice of reading or copying holds the window at most: the
// progress window may draw in the same turn, and a turn should stay well
// under 16 ms on a busy machine too.
constexpr int kSliceMs = 5;
constexpr int kProgressIntervalMs = 100;

std::function<void(int)> &beforeEachStep()
{
    static std::function<void(int)> hook;
    return hook;
}

// What the export writes of one snippet, copied from it on the main thread.
struct ExportedSnippet {
    QString title;
    SnippetTextExport text;
    std::optional<SnippetFileEncoder::Contents> file;
};

ExportedSnippet copyOf(Snippet &snippet, SnippetExportJob::Format format)
{
    switch (format) {
    case SnippetExportJob::Format::OwnFiles:
        return {snippet.title(), {}, SnippetFileEncoder::Contents::of(snippet)};
    case SnippetExportJob::Format::Pdf:
        return {snippet.title(), {snippet.title(), snippet.abbreviation(), {}}, std::nullopt};
    case SnippetExportJob::Format::Csv:
    case SnippetExportJob::Format::PlainText:
        break;
    }
    SnippetTextExport text = SnippetTextExport::of(snippet);
    return {text.title, std::move(text), std::nullopt};
}

QString couldNotBeWritten(const QString &path, const QString &reason)
{
    return SnippetExportJob::tr("“%1” could not be written: %2").arg(QDir::toNativeSeparators(path), reason);
}

bool writeFile(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        *error = couldNotBeWritten(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

struct SnippetExportJob::Shared {
    Format format = Format::OwnFiles;
    std::optional<SnippetListOrder> order;
    QString target;
    QString pdfTitle;

    std::mutex mutex;
    std::condition_variable changed;
    // Every snippet's sort keys, once the main thread has read them.
    std::optional<QList<QVariant>> keys;
    std::deque<ExportedSnippet> waiting;
    bool allCopied = false;
    QString current;
    std::atomic<bool> cancelled = false;
    std::atomic<int> done = 0;
    // The worker's until it has ended.
    Result result;

    // The next copy, or none at the end or once cancelled.
    std::optional<ExportedSnippet> take()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return !waiting.empty() || allCopied || cancelled; });
        if (cancelled || waiting.empty())
            return std::nullopt;
        ExportedSnippet next = std::move(waiting.front());
        waiting.pop_front();
        current = next.title;
        return next;
    }
    bool sortFor(SnippetExportJob *job);
    void writeItems();
    void writePdf();
};

// Sorts the keys the main thread read and hands `job` the order; false once cancelled.
bool SnippetExportJob::Shared::sortFor(SnippetExportJob *job)
{
    QList<QVariant> read;
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return keys.has_value() || cancelled; });
        if (cancelled)
            return false;
        read = std::move(*keys);
        keys.reset();
    }
    QList<qsizetype> places = order->sortedPlaces(read);
    // The job waits for its worker before it goes: it is there to take the order.
    QMetaObject::invokeMethod(
        job, [job, places = std::move(places)] { job->takeOrder(places); }, Qt::QueuedConnection);
    return true;
}

void SnippetExportJob::Shared::writeItems()
{
    QSet<QString> taken;
    int index = 0;
    while (std::optional<ExportedSnippet> item = take()) {
        if (beforeEachStep())
            beforeEachStep()(index++);
        if (cancelled)
            break;
        QByteArray data;
        QString extension;
        if (format == Format::OwnFiles) {
            QString reason;
            std::optional<QByteArray> encoded = SnippetFileEncoder::encode(*item->file, &reason);
            if (!encoded) {
                result.error = tr("“%1” could not be exported: %2").arg(item->title, reason);
                break;
            }
            data = std::move(*encoded);
            extension = QStringLiteral("zorvanscrivel");
            // Only files that an import reads back are written: a snippet
            // whose file would go past the import's caps is left out, saying so.
            if (!PropertyList::withinCaps(data)) {
                result.leftOut << tr("“%1” was not exported: its snippet file would be larger than %2 MB, more "
                                     "than an import reads back.")
                                      .arg(item->title)
                                      .arg(PropertyList::maxFileBytes / (1024 * 1024));
                ++done;
                continue;
            }
        } else if (format == Format::Csv) {
            data = SnippetTextExports::csvText(item->text).toUtf8();
            extension = QStringLiteral("csv");
        } else {
            data = SnippetTextExports::plainText(item->text).toUtf8();
            extension = QStringLiteral("txt");
        }
        const QString path = SnippetTextExports::uniqueFilePath(target, item->title, extension, taken);
        if (!writeFile(path, data, &result.error))
            break;
        result.written << path;
        ++done;
    }
    result.cancelled = cancelled;
}

void SnippetExportJob::Shared::writePdf()
{
    QList<SnippetPDFExporter::Row> rows;
    while (std::optional<ExportedSnippet> item = take())
        rows.append({item->text.title, item->text.abbreviation});
    if (cancelled) {
        result.cancelled = true;
        return;
    }
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = couldNotBeWritten(target, file.errorString());
        return;
    }
    int page = 0;
    const auto pageDone = [this, &rows, &page](qsizetype drawn) {
        done = int(drawn);
        if (drawn < rows.size()) {
            const std::lock_guard lock(mutex);
            current = rows.at(drawn).title;
        }
        if (beforeEachStep())
            beforeEachStep()(++page);
        return !cancelled;
    };
    QString error;
    if (!SnippetPDFExporter::writePDF(file, rows, pdfTitle, SnippetPDFExporter::a4PageSize, pageDone, &error)) {
        // Not committed: no file is left behind.
        result.cancelled = cancelled;
        result.error = cancelled ? QString() : error;
        return;
    }
    if (!file.commit()) {
        result.error = couldNotBeWritten(target, file.errorString());
        return;
    }
    result.written << target;
}

SnippetExportJob::SnippetExportJob(const QList<RecordPointer<Snippet>> &snippets,
                                   const std::optional<SnippetListOrder> &order, Format format, const QString &target,
                                   const QString &pdfTitle, QObject *parent)
    : QObject(parent)
    , m_snippets(snippets)
    , m_total(int(snippets.size()))
    , m_shared(std::make_shared<Shared>())
{
    m_shared->format = format;
    m_shared->target = target;
    m_shared->pdfTitle = pdfTitle;
    m_shared->order = order;
    m_worker = QThread::create([shared = m_shared, job = this] {
        if (shared->order && !shared->sortFor(job))
            shared->result.cancelled = true;
        else if (shared->format == Format::Pdf)
            shared->writePdf();
        else
            shared->writeItems();
    });
    connect(m_worker, &QThread::finished, this, [this] {
        m_progressTimer.stop();
        reportProgress();
        Q_EMIT finished(m_shared->result);
    });
    m_worker->start();
    connect(&m_progressTimer, &QTimer::timeout, this, &SnippetExportJob::reportProgress);
    m_progressTimer.start(kProgressIntervalMs);
    if (order)
        QTimer::singleShot(0, this, &SnippetExportJob::readNextKeys);
    else
        QTimer::singleShot(0, this, &SnippetExportJob::copyNextSlice);
}

SnippetExportJob::~SnippetExportJob()
{
    cancel();
    m_worker->wait();
    delete m_worker;
}

void SnippetExportJob::setBeforeEachStepForTesting(std::function<void(int)> hook)
{
    beforeEachStep() = std::move(hook);
}

void SnippetExportJob::cancel()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->cancelled = true;
    }
    m_shared->changed.notify_all();
}

void SnippetExportJob::readNextKeys()
{
    Shared &shared = *m_shared;
    if (shared.cancelled)
        return;
    QElapsedTimer clock;
    clock.start();
    for (; m_nextToRead < m_snippets.size() && clock.elapsed() < kSliceMs; ++m_nextToRead)
        shared.order->appendKeys(m_snippets.at(m_nextToRead).data(), m_keys);
    if (m_nextToRead < m_snippets.size()) {
        QTimer::singleShot(0, this, &SnippetExportJob::readNextKeys);
        return;
    }
    {
        const std::lock_guard lock(shared.mutex);
        shared.keys = std::move(m_keys);
    }
    shared.changed.notify_all();
}

void SnippetExportJob::takeOrder(const QList<qsizetype> &places)
{
    if (places.size() == m_snippets.size()) {
        QList<RecordPointer<Snippet>> sorted;
        sorted.reserve(m_snippets.size());
        for (qsizetype place : places)
            sorted << std::move(m_snippets[place]);
        m_snippets = std::move(sorted);
    }
    QTimer::singleShot(0, this, &SnippetExportJob::copyNextSlice);
}

void SnippetExportJob::copyNextSlice()
{
    Shared &shared = *m_shared;
    if (shared.cancelled)
        return;
    qsizetype room = 0;
    {
        const std::lock_guard lock(shared.mutex);
        room = kMostWaiting - qsizetype(shared.waiting.size());
    }
    // The next few snippets of the list are read in the order the store keeps
    // them: its long texts are read a block of rows at a time, and a slice
    // that went back to a block it had left would read the whole column.
    const qsizetype end = std::min({m_snippets.size(), m_nextToCopy + m_sliceSize, m_nextToCopy + room});
    std::vector<Snippet *> slice;
    slice.reserve(size_t(std::max<qsizetype>(end - m_nextToCopy, 0)));
    for (; m_nextToCopy < end; ++m_nextToCopy)
        slice.push_back(m_snippets.at(m_nextToCopy).data());
    std::vector<size_t> readOrder(slice.size());
    std::iota(readOrder.begin(), readOrder.end(), 0);
    std::stable_sort(readOrder.begin(), readOrder.end(), [&slice](size_t a, size_t b) {
        return (slice[a] ? slice[a]->primaryKey() : 0) < (slice[b] ? slice[b]->primaryKey() : 0);
    });
    QElapsedTimer clock;
    clock.start();
    std::vector<std::optional<ExportedSnippet>> read(slice.size());
    for (size_t place : readOrder) {
        // A snippet deleted meanwhile is left out.
        if (slice[place])
            read[place] = copyOf(*slice[place], shared.format);
    }
    std::deque<ExportedSnippet> copies;
    for (std::optional<ExportedSnippet> &copy : read) {
        if (copy)
            copies.push_back(std::move(*copy));
    }
    // The next slice is as long as fits the time a slice may take.
    const qint64 took = clock.elapsed();
    if (took < kSliceMs / 2)
        m_sliceSize = std::min(m_sliceSize * 2, kMostWaiting);
    else if (took > kSliceMs)
        m_sliceSize = std::max<qsizetype>(m_sliceSize / 2, 1);
    const bool all = m_nextToCopy >= m_snippets.size();
    {
        const std::lock_guard lock(shared.mutex);
        std::move(copies.begin(), copies.end(), std::back_inserter(shared.waiting));
        shared.allCopied = all;
    }
    shared.changed.notify_all();
    if (all)
        m_snippets.clear();
    else
        // A full queue is looked at again a little later, when the worker has taken some.
        QTimer::singleShot(room > 0 ? 0 : 10, this, &SnippetExportJob::copyNextSlice);
}

void SnippetExportJob::reportProgress()
{
    const int done = m_shared->done;
    if (done == m_reportedDone)
        return;
    m_reportedDone = done;
    QString current;
    {
        const std::lock_guard lock(m_shared->mutex);
        current = m_shared->current;
    }
    Q_EMIT progressed(done, current);
}
