#include "transfer/SnippetImporter.h"

#include "platform/Log.h"
#include "platform/OffMainThread.h"
#include "shell/ApplicationActivation.h"
#include "shell/ScreenFit.h"
#include "store/Category.h"
#include "store/PersistenceController.h"
#include "store/RecordPointer.h"
#include "store/Snippet.h"
#include "transfer/CsvOptionsDialog.h"
#include "transfer/ImportProgressDialog.h"
#include "transfer/ImportReading.h"
#include "transfer/PropertyList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString describe(const QList<QUrl> &urls)
{
    QStringList items;
    for (const QUrl &url : urls)
        items << url.toString();
    return u'[' + items.join(QStringLiteral(", ")) + u']';
}

} // namespace

QThreadPool &SnippetImporter::readingThread()
{
    // Never destroyed: a reading may still run while static objects go at exit.
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(1);
        return made;
    }();
    return *pool;
}

SnippetImporter::SnippetImporter()
{
    // The importer lives until the process exits, but its windows must go
    // while the application still exists: a window destroyed after it (its
    // keyboard shortcuts among the first) takes the process down at quit.
    if (QCoreApplication *application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this, [this] {
            delete m_importProgressWindow;
            delete m_csvImportOptionsWindow;
        });
    }
    m_messenger = [](const QString &title, const QString &message) {
        // The title in the text, where it is never cut short as in a narrow title bar.
        auto *box
            = new QMessageBox(QMessageBox::Warning, QApplication::applicationDisplayName(), title, QMessageBox::Ok);
        box->setInformativeText(message);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Raised and activated like any window the user asked for: an import
        // of files handed over by a second start ends while another
        // application may have the focus.
        ApplicationActivation::shared().showWindow(box);
    };
}

SnippetImporter::~SnippetImporter()
{
    delete m_importProgressWindow;
    delete m_csvImportOptionsWindow;
}

void SnippetImporter::setUserMessenger(std::function<void(const QString &, const QString &)> messenger)
{
    m_messenger = std::move(messenger);
}

void SnippetImporter::tellUser(const QString &title, const QString &message)
{
    if (m_messenger)
        m_messenger(title, message);
}

ImportProgressDialog *SnippetImporter::importProgressDialog()
{
    importProgressWindow();
    return m_importProgressDialog;
}

QWidget *SnippetImporter::importProgressWindow()
{
    if (!m_importProgressWindow) {
        // No close, minimise or maximise button: the import ends the window.
        auto *window = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        window->setObjectName(QStringLiteral("ImportProgressWindow"));
        //: Window title of progress window when importing many snippets at once.
        window->setWindowTitle(tr("Importing…"));
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        m_importProgressDialog = new ImportProgressDialog(window);
        layout->addWidget(m_importProgressDialog);
        window->setFixedSize(window->sizeHint().expandedTo(QSize(380, 0)));
        m_importProgressWindow = window;
    }
    return m_importProgressWindow;
}

CsvOptionsDialog *SnippetImporter::csvImportOptionsWindow()
{
    if (!m_csvImportOptionsWindow)
        m_csvImportOptionsWindow = new CsvOptionsDialog();
    return m_csvImportOptionsWindow;
}

std::optional<SnippetRecord> SnippetImporter::loadPropertyListDictionary(const QString &path, QString *error)
{
    QString reason;
    const std::optional<QVariant> root = PropertyList::load(path, &reason);
    if (!root || root->typeId() != QMetaType::QVariantMap) {
        Log::line(QStringLiteral("ERROR: #regrj - Failed to load ") + path + QStringLiteral(" as a property list"));
        if (error)
            *error = root ? tr("It does not hold a snippet.") : reason;
        return std::nullopt;
    }
    return root->toMap();
}

std::optional<QList<SnippetRecord>> SnippetImporter::loadPropertyListArray(const QString &path, QString *error)
{
    QString reason;
    const std::optional<QVariant> root = PropertyList::load(path, &reason);
    std::optional<QList<SnippetRecord>> records = root ? ImportReading::recordsOf(*root) : std::nullopt;
    if (!records) {
        Log::line(QStringLiteral("ERROR: #4wtbrv - Failed to load ") + path
                  + QStringLiteral(" as a property list array"));
        if (error)
            *error = root ? tr("It does not hold a list of snippets.") : reason;
    }
    return records;
}

std::optional<SnippetImporter::BackupGroup> SnippetImporter::backupGroupOf(const SnippetRecord &root)
{
    const QVariant name = root.value(QStringLiteral("name"));
    std::optional<QList<SnippetRecord>> records = ImportReading::recordsOf(root.value(QStringLiteral("snippetPlists")));
    if (name.typeId() != QMetaType::QString || !records)
        return std::nullopt;
    return BackupGroup{name.toString(), std::move(*records)};
}

std::optional<SnippetImporter::BackupGroup> SnippetImporter::readBackupGroup(const QString &path, QString *error)
{
    const std::optional<SnippetRecord> root = loadPropertyListDictionary(path, error);
    std::optional<BackupGroup> group = root ? backupGroupOf(*root) : std::nullopt;
    if (root && !group && error)
        *error = tr("It is not a snippet group.");
    return group;
}

void SnippetImporter::importSnippets(Category *category, const QList<QUrl> &urls, bool importAsPlainText,
                                     ManagedObjectContext *context, SnippetsDone done, const QStringList &filesLeftOut)
{
    if (followRunningImport([this, folder = RecordPointer<Category>(category), urls, importAsPlainText,
                             into = QPointer<ManagedObjectContext>(context), done, filesLeftOut]() mutable {
            if (into)
                importSnippets(folder, urls, importAsPlainText, into, std::move(done), filesLeftOut);
            else
                tellFilesLeftOut(filesLeftOut);
        }))
        return;
    Log::debug(QStringLiteral("Starting import for ") + describe(urls));
    m_target = {category, importAsPlainText, context};
    m_problems = filesLeftOut;
    m_snippetsLeftOut.clear();
    m_importing = true;
    showProgress(0);
    auto run = std::make_unique<RecordImport>();
    for (const QUrl &url : urls) {
        if (ImportReading::extensionOf(url.toLocalFile()) == QLatin1String("csv"))
            run->csvFiles << url;
    }
    run->files = urls;
    run->target = m_target;
    run->done = std::move(done);
    startImport(std::move(run));
    readNextPortion(ImportReading::smallFiles(urls));
}

void SnippetImporter::readNextPortion(bool atOnce)
{
    RecordImport &run = *m_recordImport;
    run.reading = true;
    if (run.nextFile < run.files.size())
        showReading(run.files.at(run.nextFile).toLocalFile());
    // Large files are read off the main thread; each tells the progress window its name.
    const QPointer<SnippetImporter> self(this);
    const auto reading = [self](const QString &path) {
        QMetaObject::invokeMethod(
            qApp,
            [self, path] {
                SnippetImporter *importer = self.data();
                if (importer && importer->isReading())
                    importer->showReading(path);
            },
            Qt::QueuedConnection);
    };
    const ImportReading::Options options = ImportReading::optionsFor(run.target.importAsPlainText);
    runAtOnceOrOnPool<ImportReading::Result>(
        atOnce, readingThread(), this,
        [files = run.files, from = run.nextFile, options, reading] {
            return ImportReading::readPortion(files, from, options, reading);
        },
        [this](ImportReading::Result read) { takePortion(std::move(read)); });
}

void SnippetImporter::takePortion(ImportReading::Result read)
{
    RecordImport &run = *m_recordImport;
    run.reading = false;
    m_problems += read.problems;
    run.filesBefore = run.nextFile;
    run.portionFiles = read.next - run.nextFile;
    run.nextFile = read.next;
    // Each file's snippets go to its own target: the chosen folder, or
    // the folder of its backup group.
    run.batches.clear();
    for (ImportReading::Result::Group &group : read.groups) {
        ImportTarget groupTarget = run.target;
        if (group.folderTitle) {
            importProgressDialog()->setDescription(*group.folderTitle);
            groupTarget.category = PersistenceController::shared().fetchOrCreateCategory(QStringLiteral("title"), true,
                                                                                         *group.folderTitle);
        }
        run.batches.append({std::move(group.records), groupTarget});
    }
    startPortion();
}

void SnippetImporter::showReading(const QString &path)
{
    ImportProgressDialog *view = importProgressDialog();
    view->setDocumentPath(path);
    view->setDescription(QFileInfo(path).fileName());
}

void SnippetImporter::importRecords(QList<SnippetRecord> records, const ImportTarget &target, SnippetsDone done)
{
    if (followRunningImport(
            [this, records, target, done]() mutable { importRecords(std::move(records), target, std::move(done)); }))
        return;
    m_importing = true;
    // The progress window stays up over the save of the new rows too.
    showProgress(int(records.size()));
    auto run = std::make_unique<RecordImport>();
    run->target = target;
    run->done = std::move(done);
    startImport(std::move(run));
    const ImportReading::Options options = ImportReading::optionsFor(target.importAsPlainText);
    const bool small = ImportReading::smallRecords(records);
    runAtOnceOrOnPool<QList<PreparedRecord>>(
        small, readingThread(), this,
        [records = std::move(records), options]() mutable {
            return ImportReading::prepareRecords(std::move(records), options);
        },
        [this, target](QList<PreparedRecord> prepared) {
            m_recordImport->batches.append({std::move(prepared), target});
            startPortion();
        });
}

bool SnippetImporter::followRunningImport(std::function<void()> start)
{
    if (!m_importing)
        return false;
    connect(this, &SnippetImporter::importFinished, this, std::move(start), Qt::SingleShotConnection);
    return true;
}

void SnippetImporter::startImport(std::unique_ptr<RecordImport> run)
{
    run->now = QDateTime::currentDateTimeUtc();
    run->sinceLastSave.start();
    m_recordImport = std::move(run);
}

namespace {
// The progress bar's steps for each file: fewer when there are very many files.
int progressStepsPerFile(qsizetype files)
{
    return int(std::clamp<qint64>(std::numeric_limits<int>::max() / std::max<qint64>(files, 1), 1, 1000));
}
} // namespace

void SnippetImporter::startPortion()
{
    RecordImport &run = *m_recordImport;
    run.batch = 0;
    run.next = 0;
    run.portionRecords = 0;
    run.portionMade = 0;
    for (Batch &batch : run.batches) {
        if (batch.records.isEmpty())
            continue;
        if (!batch.target.context) {
            Log::line(QStringLiteral("ERROR #3sveEE - Unable to create snippet: no store to import into"));
            batch.records.clear();
            continue;
        }
        Log::debug(QStringLiteral("createSnippetsFromDics %1 records").arg(batch.records.size()));
        run.portionRecords += batch.records.size();
        if (!run.filled.contains(batch.target.category))
            run.filled << batch.target.category;
    }
    // The bar is set once, when the first portion is read.
    if (run.filesBefore == 0) {
        const qsizetype files = std::max<qsizetype>(run.files.size(), 1);
        importProgressDialog()->setTotal(int(files * progressStepsPerFile(files)));
    }
    importNextSlice();
}

void SnippetImporter::showMade(const RecordImport &run, const QString &lastTitle)
{
    const qint64 steps = progressStepsPerFile(std::max<qsizetype>(run.files.size(), 1));
    qint64 done = run.filesBefore * steps;
    if (run.portionRecords > 0)
        done += run.portionFiles * steps * run.portionMade / run.portionRecords;
    ImportProgressDialog *view = importProgressDialog();
    view->setDone(int(done));
    view->setDescription(lastTitle);
}

namespace {
// Writing a snippet to the file costs about as much as making it: a save of
// more than this many would hold the window longer than a slice does.
constexpr qsizetype kMostSnippetsPerSave = 500;
// Nor does a slice make, or a save write, texts of more than this many bytes
// (a few big pictures take as long as hundreds of short texts; on a busy
// machine, a save of 8 MB of them held the window for over 100 ms).
constexpr qint64 kMostTextBytesPerStep = 4 * 1024 * 1024;

qint64 textBytes(const PreparedText &text)
{
    return text.archive.size() + 2 * text.plainText.size();
}

// Whether a snippet whose text holds `bytes` joins the `unsaved` ones made
// since the last save, whose texts hold `unsavedBytes`: a save writes at
// least one snippet, and within the limits above.
bool joinsTheSave(qsizetype unsaved, qint64 unsavedBytes, qint64 bytes)
{
    return unsaved == 0 || (unsaved < kMostSnippetsPerSave && unsavedBytes + bytes <= kMostTextBytesPerStep);
}
} // namespace

void SnippetImporter::importNextSlice()
{
    // Small imports end in the first slice.
    constexpr qsizetype leastRecordsPerSlice = 200;
    RecordImport &run = *m_recordImport;
    const bool portionMade = run.batch >= run.batches.size();
    if (portionMade && run.nextFile < run.files.size()) {
        // What this portion made is saved, in a step of its own, and leaves
        // memory before the next portion is read.
        saveSlice(run);
        readNextPortion(false);
        return;
    }
    // A due save is a step of its own, between two slices.
    if (isSaveDue(run) && !portionMade) {
        saveSlice(run);
        run.sinceLastSlice.start();
        QTimer::singleShot(0, this, [this] { importNextSlice(); });
        return;
    }
    // A slice works at least as long as the event loop took since the last
    // one (the list taking the new rows), so that the import keeps at least
    // half of the time however slow the rest becomes, and at most twice its
    // own time, so that the window never waits long for it.
    const qint64 sliceMs = run.sinceLastSlice.isValid()
        ? std::clamp<qint64>(run.sinceLastSlice.elapsed(), m_sliceMs, 2 * qint64(m_sliceMs))
        : m_sliceMs;
    QElapsedTimer clock;
    clock.start();
    qsizetype made = 0;
    qint64 madeBytes = 0;
    QString lastTitle;
    QList<PreparedRecord> spent;
    for (; run.batch < run.batches.size(); ++run.batch, run.next = 0) {
        Batch &batch = run.batches[run.batch];
        ImportTarget target = batch.target;
        // A folder deleted meanwhile takes no more snippets; the rest go to no folder.
        if (const Category *folder = target.category.data(); folder && folder->isDeleted())
            target.category = nullptr;
        while (run.next < batch.records.size()
               && joinsTheSave(run.unsaved, run.unsavedBytes, textBytes(batch.records.at(run.next).text))
               && ((made < leastRecordsPerSlice && madeBytes < kMostTextBytesPerStep) || clock.elapsed() < sliceMs)) {
            PreparedRecord &record = spent.emplace_back(std::exchange(batch.records[run.next++], {}));
            lastTitle = record.record.value(QStringLiteral("title")).toString();
            const qint64 bytes = textBytes(record.text);
            run.made << createFiledSnippet(record, target, run.now);
            // The text is this thread's object.
            record.text.document.reset();
            ++run.portionMade;
            ++made;
            madeBytes += bytes;
            ++run.unsaved;
            run.unsavedBytes += bytes;
        }
        if (run.next < batch.records.size())
            break;
    }
    freeOnReadingThread(std::move(spent));
    if (run.batch < run.batches.size() || run.nextFile < run.files.size()) {
        showMade(run, lastTitle);
        // The event loop runs (input too) before the next slice or save.
        run.sinceLastSlice.start();
        QTimer::singleShot(0, this, [this] { importNextSlice(); });
        return;
    }
    finishRecordImport();
}

void SnippetImporter::freeOnReadingThread(QList<PreparedRecord> records)
{
    // Freed here, the records' small pieces would be the next ones this
    // thread allocates (the allocator keeps a few freed pieces of each size
    // for the thread that freed them), so each snippet made would pin a piece
    // of the reading thread's memory, and most of that memory could never be
    // given back.
    if (!records.isEmpty())
        readingThread().start([records = std::move(records)]() mutable { records.clear(); });
}

void SnippetImporter::finishRecordImport()
{
    const std::unique_ptr<RecordImport> run = std::move(m_recordImport);
    QList<Snippet *> result;
    result.reserve(run->made.size());
    for (RecordPointer<Snippet> &made : run->made) {
        Snippet *snippet = made.data();
        made.clearLettingTheCellGo();
        if (snippet && !snippet->isDeleted())
            result << snippet;
    }
    PersistenceController &store = PersistenceController::shared();
    for (const RecordPointer<Category> &folder : run->filled)
        store.updateCountsAfterChanges({folder});
    saveAfterImport(run->target.context, "efwewfd");
    hideProgress();
    m_importing = false;
    reportProblems();
    if (!run->csvFiles.isEmpty())
        showCSVOptions(run->csvFiles, run->target);
    if (run->done)
        run->done(result);
    Q_EMIT importFinished();
}

void SnippetImporter::showCSVOptions(const QList<QUrl> &files, const ImportTarget &target)
{
    CsvOptionsDialog *options = csvImportOptionsWindow();
    options->setImportedCSVURLs(files, target);
    if (!options->isVisible()) {
        options->adjustSize();
        fitWithinScreen(options);
    }
    ApplicationActivation::shared().activateAsRegularApp(true);
    ApplicationActivation::shared().showWindow(options);
}

bool SnippetImporter::isSaveDue(const RecordImport &run) const
{
    // A save lets the texts go from memory, and whoever lists every snippet
    // after it reads them back from the file: once a second keeps what is
    // made on the disk within moments without that for every slice.
    if (run.unsaved == 0)
        return false;
    const PreparedRecord *next = nextRecord(run);
    return (next && !joinsTheSave(run.unsaved, run.unsavedBytes, textBytes(next->text)))
        || run.sinceLastSave.elapsed() >= m_saveIntervalMs;
}

const PreparedRecord *SnippetImporter::nextRecord(const RecordImport &run)
{
    qsizetype next = run.next;
    for (qsizetype batch = run.batch; batch < run.batches.size(); ++batch, next = 0) {
        if (next < run.batches.at(batch).records.size())
            return &run.batches.at(batch).records.at(next);
    }
    return nullptr;
}

void SnippetImporter::saveSlice(RecordImport &run)
{
    run.sinceLastSave.start();
    run.unsaved = 0;
    run.unsavedBytes = 0;
    ManagedObjectContext *context = run.target.context;
    if (run.sliceSaveFailed || !context || !context->hasChanges() || !context->hasStore())
        return;
    QString error;
    if (!context->save(&error)) {
        Log::error("efwewfs", error);
        run.sliceSaveFailed = true;
    }
}

void SnippetImporter::saveAfterImport(ManagedObjectContext *context, const char *tag)
{
    if (!context || !context->hasChanges())
        return;
    QString error;
    if (context->save(&error))
        return;
    Log::error(tag, error);
    // A store that could not be opened said so at launch, and that nothing can be saved.
    if (!context->hasStore())
        return;
    tellUser(tr("Snippets Not Saved"),
             tr("The imported snippets could not be saved: %1. They are kept and saved again with the next change.")
                 .arg(error));
}

void SnippetImporter::tellFilesLeftOut(const QStringList &leftOut)
{
    if (leftOut.isEmpty())
        return;
    m_problems += leftOut;
    if (!m_importing)
        reportProblems();
}

void SnippetImporter::reportProblems()
{
    const QStringList problems = std::exchange(m_problems, {});
    const QStringList leftOut = std::exchange(m_snippetsLeftOut, {});
    QStringList parts;
    if (!problems.isEmpty())
        parts << tr("Nothing was imported from these files:") + QStringLiteral("\n\n") + problems.join(u'\n')
                + QStringLiteral("\n\n") + PersistenceController::importableKinds();
    if (!leftOut.isEmpty())
        parts << tr("These snippets were not imported:") + QStringLiteral("\n\n") + leftOut.join(u'\n');
    if (parts.isEmpty())
        return;
    tellUser(problems.isEmpty() ? tr("Some Snippets Were Not Imported") : tr("Some Files Were Not Imported"),
             parts.join(QStringLiteral("\n\n")));
}

void SnippetImporter::showProgress(int total)
{
    ImportProgressDialog *view = importProgressDialog();
    view->setTotal(total);
    if (m_progressDepth++ > 0)
        return;
    view->setDescription(QString());
    QWidget *window = importProgressWindow();
    window->show();
    window->raise();
    window->activateWindow();
}

void SnippetImporter::hideProgress()
{
    if (m_progressDepth > 0 && --m_progressDepth == 0 && m_importProgressWindow)
        m_importProgressWindow->close();
}
