#include "transfer/SnippetImporter.h"

#include "platform/Log.h"
#include "richtext/RichText.h"
#include "shell/ApplicationActivation.h"
#include "shell/ScreenFit.h"
#include "store/Category.h"
#include "store/PersistenceController.h"
#include "store/Snippet.h"
#include "transfer/CsvOptionsDialog.h"
#include "transfer/ImportProgressDialog.h"
#include "transfer/PropertyList.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QTextDocument>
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

QString extensionOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? QString() : name.mid(dot + 1);
}

QString displayName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// The dictionaries of an array value, or none when any element is no dictionary.
std::optional<QList<SnippetRecord>> recordsOf(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<SnippetRecord> records;
    const QVariantList list = value.toList();
    records.reserve(list.size());
    for (const QVariant &item : list) {
        if (item.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        records << item.toMap();
    }
    return records;
}

// Why an own snippet file's record would make no snippet, or empty. Its
// text is data that reads as rich text: anything else there would become an
// empty snippet.
QString ownFileProblem(const SnippetRecord &record)
{
    const QVariant text = record.value(QStringLiteral("text"));
    if (!text.isValid())
        return {};
    if (text.typeId() != QMetaType::QByteArray)
        return SnippetImporter::tr("It holds no snippet text.");
    QTextDocument document;
    const RichTextReadResult read = RichText::read(text.toByteArray(), document, RichText::snippetLimits());
    if (read.beyondLimits)
        return read.message;
    if (!read.ok)
        return SnippetImporter::tr("Its snippet text is damaged.");
    return {};
}

} // namespace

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
    std::optional<QList<SnippetRecord>> records = root ? recordsOf(*root) : std::nullopt;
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
    std::optional<QList<SnippetRecord>> records = recordsOf(root.value(QStringLiteral("snippetPlists")));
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
                                     ManagedObjectContext *context, SnippetsDone done)
{
    if (followRunningImport([this, folder = QPointer<Category>(category), urls, importAsPlainText,
                             into = QPointer<ManagedObjectContext>(context), done]() mutable {
            if (into)
                importSnippets(folder, urls, importAsPlainText, into, std::move(done));
        }))
        return;
    Log::debug(QStringLiteral("Starting import for ") + describe(urls));
    m_target = {category, importAsPlainText, context};
    m_problems.clear();
    m_snippetsLeftOut.clear();
    m_importing = true;
    showProgress(0);

    // Each file's snippets go to its own target: the chosen folder, or the
    // folder of its backup group.
    auto run = std::make_unique<RecordImport>();
    for (const QUrl &url : urls)
        readFile(url, run->batches);
    for (const QUrl &url : urls) {
        if (extensionOf(url.toLocalFile()) == QLatin1String("csv"))
            run->csvFiles << url;
    }
    run->target = m_target;
    run->done = std::move(done);
    startRecordImport(std::move(run));
}

void SnippetImporter::readFile(const QUrl &url, QList<Batch> &batches)
{
    const QString path = url.toLocalFile();
    importProgressDialog()->setDocumentPath(path);
    const QString extension = extensionOf(path);
    QString error;
    std::optional<QList<SnippetRecord>> records;
    if (extension == QLatin1String("zorvanscrivel")) {
        if (const std::optional<SnippetRecord> record = loadPropertyListDictionary(path, &error)) {
            error = ownFileProblem(*record);
            if (error.isEmpty())
                records = QList<SnippetRecord>{*record};
            else
                Log::line(QStringLiteral("ERROR: #txtdat - No readable text in ") + path);
        }
    } else if (extension == QLatin1String("plist")) {
        records = loadPropertyListArray(path, &error);
    } else if (extension == QLatin1String("textexpander") || extension == QLatin1String("typeit4me")) {
        const QString key
            = extension == QLatin1String("textexpander") ? QStringLiteral("snippetsTE2") : QStringLiteral("Clippings");
        if (const std::optional<SnippetRecord> root = loadPropertyListDictionary(path, &error)) {
            records = recordsOf(root->value(key));
            if (!records)
                error = tr("It holds no snippets.");
        }
    } else if (extension == QLatin1String("textexpanderbackup")) {
        readBackupFolder(path, batches);
        return;
    } else if (extension == QLatin1String("csv")) {
        return; // the CSV options window reads it
    } else {
        Log::debug(QStringLiteral("WARNING: #33(dneeÖ - unsupported format: ") + extension);
        error = tr("Its format is not supported.");
    }
    if (!records) {
        m_problems << tr("“%1”: %2").arg(displayName(path), error);
        return;
    }
    if (batches.isEmpty() || batches.last().target.category != m_target.category)
        batches.append({{}, m_target});
    batches.last().records += *records;
}

void SnippetImporter::readBackupFolder(const QString &path, QList<Batch> &batches)
{
    QDir folder(path);
    if (!QFileInfo(path).isDir() || !folder.isReadable()) {
        Log::line(QStringLiteral("Error while enumerating files ") + path + QStringLiteral(": ")
                  + tr("not a readable folder"));
        m_problems << tr("“%1”: the backup is not a readable folder.").arg(displayName(path));
        return;
    }
    const QStringList items = folder.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &item : items) {
        // Only the item's own name marks a group, never the folders above it.
        if (!item.contains(QLatin1String("group_")))
            continue;
        const QString itemPath = folder.filePath(item);
        QString error;
        const std::optional<BackupGroup> group = readBackupGroup(itemPath, &error);
        if (!group) {
            m_problems << tr("“%1” in “%2”: %3").arg(item, displayName(path), error);
            continue;
        }
        importProgressDialog()->setDescription(group->name);
        Category *category
            = PersistenceController::shared().fetchOrCreateCategory(QStringLiteral("title"), true, group->name);
        batches.append({group->records, {category, m_target.importAsPlainText, m_target.context}});
    }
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
    run->batches.append({std::move(records), target});
    run->target = target;
    run->done = std::move(done);
    startRecordImport(std::move(run));
}

bool SnippetImporter::followRunningImport(std::function<void()> start)
{
    if (!m_recordImport)
        return false;
    connect(this, &SnippetImporter::importFinished, this, std::move(start), Qt::SingleShotConnection);
    return true;
}

void SnippetImporter::startRecordImport(std::unique_ptr<RecordImport> run)
{
    for (Batch &batch : run->batches) {
        if (batch.records.isEmpty())
            continue;
        if (!batch.target.context) {
            Log::line(QStringLiteral("ERROR #3sveEE - Unable to create snippet: no store to import into"));
            batch.records.clear();
            continue;
        }
        Log::debug(QStringLiteral("createSnippetsFromDics %1 records").arg(batch.records.size()));
        run->total += int(batch.records.size());
    }
    run->made.reserve(run->total);
    run->now = QDateTime::currentDateTimeUtc();
    importProgressDialog()->setTotal(run->total);
    m_recordImport = std::move(run);
    importNextSlice();
}

void SnippetImporter::importNextSlice()
{
    // Small imports end in the first slice, before the caller goes on.
    constexpr qsizetype leastRecordsPerSlice = 200;
    RecordImport &run = *m_recordImport;
    // A slice works at least as long as the event loop took since the last
    // one (the list taking the new rows), so that the import keeps at least
    // half of the time however slow the rest becomes.
    const qint64 sliceMs
        = run.sinceLastSlice.isValid() ? std::max<qint64>(m_sliceMs, run.sinceLastSlice.elapsed()) : m_sliceMs;
    QElapsedTimer clock;
    clock.start();
    qsizetype made = 0;
    SnippetRecord record;
    for (; run.batch < run.batches.size(); ++run.batch, run.next = 0) {
        Batch &batch = run.batches[run.batch];
        ImportTarget target = batch.target;
        // A folder deleted meanwhile takes no more snippets; the rest go to no folder.
        if (const Category *folder = target.category.data(); folder && folder->isDeleted())
            target.category = nullptr;
        while (run.next < batch.records.size() && (made < leastRecordsPerSlice || clock.elapsed() < sliceMs)) {
            // A record goes once its snippet is made: the memory it frees
            // holds the next snippets instead of new pages.
            record = std::exchange(batch.records[run.next++], {});
            run.made << createFiledSnippet(record, target, run.now);
            ++made;
        }
        if (run.next < batch.records.size())
            break;
    }
    if (run.batch < run.batches.size()) {
        ImportProgressDialog *view = importProgressDialog();
        view->setDone(int(run.made.size()));
        view->setDescription(record.value(QStringLiteral("title")).toString());
        // The event loop runs (input too) before the next slice.
        run.sinceLastSlice.start();
        QTimer::singleShot(0, this, [this] { importNextSlice(); });
        return;
    }
    finishRecordImport();
}

void SnippetImporter::finishRecordImport()
{
    const std::unique_ptr<RecordImport> run = std::move(m_recordImport);
    QList<Snippet *> result;
    result.reserve(run->made.size());
    for (const QPointer<Snippet> &made : run->made) {
        if (Snippet *snippet = made.data(); snippet && !snippet->isDeleted())
            result << snippet;
    }
    PersistenceController &store = PersistenceController::shared();
    for (const Batch &batch : run->batches) {
        if (!batch.records.isEmpty())
            store.updateCountsAfterChanges({batch.target.category});
    }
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

void SnippetImporter::reportProblems()
{
    const QStringList problems = std::exchange(m_problems, {});
    const QStringList leftOut = std::exchange(m_snippetsLeftOut, {});
    QStringList parts;
    if (!problems.isEmpty())
        parts << tr("Nothing was imported from these files:") + QStringLiteral("\n\n") + problems.join(u'\n');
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
