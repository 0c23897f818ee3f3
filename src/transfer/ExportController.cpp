/*
 * Carries a snippet export from the menu's choices to written files. Callers set the snippets (or,
 * for PDF, a `PdfExportDocument`) and the type. Setting `isExportingSnippets` to true then
 * schedules `runExporter` for the next event-loop turn, which asks for a folder or PDF path
 * through replaceable chooser functions. A chosen target starts a `SnippetExportJob` one turn
 * later, shown in a progress window that is built once and whose Cancel button cancels the job.
 * `jobFinished` closes that window and hands the result to `handleExportResult` or
 * `handlePDFExportResult`, both of which end by clearing `isExportingSnippets`; failures go
 * through a replaceable reporter.
 */
#include "transfer/ExportController.h"

#include "platform/Log.h"
#include "store/RecordPointer.h"
#include "store/Snippet.h"
#include "transfer/ImportProgressDialog.h"
#include "transfer/SnippetPDFExporter.h"
#include "transfer/StartFolder.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QTimer>
#include <QVBoxLayout>

// The defaults are Qt's file dialogs opened at the shared start folder; `setChoosers` and
// `setFailureReporter` replace them.
ExportController::ExportController()
{
    m_chooseFolder = [](QWidget *parent) {
        return QFileDialog::getExistingDirectory(parent, tr("Export Snippets"), TransferFolders::startFolder());
    };
    // The suggested name gets ".pdf" and sits in the start folder, so "Snippets" is offered as
    // <start folder>/Snippets.pdf.
    m_choosePDFFile = [](QWidget *parent, const QString &suggestedName) {
        return QFileDialog::getSaveFileName(
            parent, tr("Export Snippets"),
            TransferFolders::startFolder() + u'/' + suggestedName + QStringLiteral(".pdf"), tr("PDF document (*.pdf)"));
    };
    // The box is shown without exec, so it does not block, and WA_DeleteOnClose frees it when it
    // is dismissed; with no parent window set it opens as a free window.
    m_reportFailure = [this](const QString &message) {
        auto *box
            = new QMessageBox(QMessageBox::Warning, tr("Export Failed"), message, QMessageBox::Ok, m_parentWindow);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    };
}

ExportController::~ExportController()
{
    // The progress window is made with no parent, so nothing else deletes it; the QPointer is null
    // if it has already gone.
    delete m_progressWindow;
}

QStringList ExportController::exportTypes()
{
    return {ownFileType, csvType, plainTextType, pdfType};
}

QString ExportController::typeName(const QString &type)
{
    // The three own types get fixed names; PDF is looked up by the MIME name "application/pdf",
    // and any other string is tried as a MIME name itself, with "Unknown Type" when it is invalid
    // or has no comment.
    if (type == ownFileType)
        return tr("Zorvan Scrivel Snippet File");
    if (type == csvType)
        return tr("Comma Separated Values (CSV)");
    if (type == plainTextType)
        return tr("Plain Text");
    // Other types are named as the desktop describes them.
    const QString mimeName = type == pdfType ? QStringLiteral("application/pdf") : type;
    const QMimeType mime = QMimeDatabase().mimeTypeForName(mimeName);
    return mime.isValid() && !mime.comment().isEmpty() ? mime.comment() : tr("Unknown Type");
}

QList<Snippet *> ExportController::snippetsToExport() const
{
    QList<Snippet *> snippets;
    // Records that have gone since they were set test false and are skipped, so the result can be
    // shorter than the list given.
    for (const RecordPointer<Snippet> &snippet : m_snippetsToExport) {
        if (snippet)
            snippets << snippet.data();
    }
    return snippets;
}

void ExportController::setSnippetsToExport(const QList<Snippet *> &snippets,
                                           const std::optional<SnippetListOrder> &order)
{
    // Replaces both the list and its order and emits on every call, even an identical one; an
    // empty list clears the export, as `handleExportResult` does.
    m_snippetsToExport.clear();
    m_snippetsOrder = order;
    for (Snippet *snippet : snippets)
        m_snippetsToExport << snippet;
    Q_EMIT snippetsToExportChanged();
}

void ExportController::setSnippetsExportType(const QString &type)
{
    if (type == m_snippetsExportType)
        return;
    m_snippetsExportType = type;
    Q_EMIT snippetsExportTypeChanged();
}

void ExportController::setPdfExportDocument(const std::optional<PdfExportDocument> &document)
{
    // Emits on every call, even when clearing an already empty document.
    m_pdfExportDocument = document;
    Q_EMIT pdfExportDocumentChanged();
}

void ExportController::setIsExportingSnippets(bool exporting)
{
    // A repeated true returns here, so a second request while exporting schedules no second
    // `runExporter`.
    if (exporting == m_isExportingSnippets)
        return;
    m_isExportingSnippets = exporting;
    Q_EMIT isExportingSnippetsChanged(exporting);
    // The exporter opens once the menu that asked for it has closed.
    if (exporting)
        QTimer::singleShot(0, this, &ExportController::runExporter);
}

void ExportController::setChoosers(FolderChooser folder, FileChooser pdfFile)
{
    m_chooseFolder = std::move(folder);
    m_choosePDFFile = std::move(pdfFile);
}

void ExportController::setFailureReporter(std::function<void(const QString &)> reporter)
{
    m_reportFailure = std::move(reporter);
}

void ExportController::runExporter()
{
    // The flag may have been cleared between scheduling and this turn; then nothing opens.
    if (!m_isExportingSnippets)
        return;
    if (m_snippetsExportType == pdfType) {
        const QString path = m_choosePDFFile(m_parentWindow, tr("Snippets"));
        // An empty path is a cancel and ends the export silently; a chosen path without a document
        // is reported as a failure, which also resets the state.
        if (path.isEmpty())
            setIsExportingSnippets(false);
        else if (!m_pdfExportDocument)
            handlePDFExportResult({}, tr("There is no PDF to export."));
        else
            startJobSoon(m_pdfExportDocument->snippets, m_pdfExportDocument->order, SnippetExportJob::Format::Pdf, path,
                         m_pdfExportDocument->title);
        return;
    }
    const QString folder = m_chooseFolder(m_parentWindow);
    if (folder.isEmpty()) {
        // Cancelled: the list stays until the next export replaces it.
        setIsExportingSnippets(false);
        return;
    }
    // The PDF type has returned above, so only the item types reach here: ownFileType gives
    // OwnFiles, csvType gives Csv, and any other string, unknown ones included, gives PlainText.
    const SnippetExportJob::Format format = m_snippetsExportType == ownFileType ? SnippetExportJob::Format::OwnFiles
        : m_snippetsExportType == csvType                                       ? SnippetExportJob::Format::Csv
                                                                                : SnippetExportJob::Format::PlainText;
    // Passes the stored pointer list rather than `snippetsToExport()`, so records that have gone
    // are not filtered out here.
    startJobSoon(m_snippetsToExport, m_snippetsOrder, format, folder);
}

void ExportController::startJobSoon(const QList<RecordPointer<Snippet>> &snippets,
                                    const std::optional<SnippetListOrder> &order, SnippetExportJob::Format format,
                                    const QString &target, const QString &pdfTitle)
{
    // From the next turn: the chooser's window is torn down in this one.
    QTimer::singleShot(0, this, [this, snippets, order, format, target, pdfTitle] {
        startJob(snippets, order, format, target, pdfTitle);
    });
}

void ExportController::startJob(const QList<RecordPointer<Snippet>> &snippets,
                                const std::optional<SnippetListOrder> &order, SnippetExportJob::Format format,
                                const QString &target, const QString &pdfTitle)
{
    // Remembered so that `jobFinished` knows which result handler to use.
    m_jobFormat = format;
    auto *job = new SnippetExportJob(snippets, order, format, target, pdfTitle, this);
    // A QPointer: `isWriting` and the Cancel button read it, and it becomes null if the job object
    // is destroyed.
    m_job = job;
    connect(job, &SnippetExportJob::finished, this, &ExportController::jobFinished);
    ImportProgressDialog *view = exportProgressDialog();
    view->setDocumentPath(target);
    // Until the first progress signal, the description shows the target's file name.
    view->setDescription(QFileInfo(target).fileName());
    view->setTotal(job->total());
    // With `view` as the context, the connection ends if the view is destroyed before the job.
    connect(job, &SnippetExportJob::progressed, view, [view](int done, const QString &title) {
        view->setDone(done);
        view->setDescription(title);
    });
    QWidget *window = exportProgressWindow();
    window->show();
    window->raise();
    window->activateWindow();
}

void ExportController::jobFinished(const SnippetExportJob::Result &result)
{
    // deleteLater rather than delete, since this runs from the job's own finished signal.
    m_job->deleteLater();
    m_job = nullptr;
    if (m_progressWindow)
        m_progressWindow->close();
    if (m_jobFormat == SnippetExportJob::Format::Pdf) {
        // A cancelled PDF export resets silently, with no failure report.
        if (result.cancelled) {
            setPdfExportDocument(std::nullopt);
            setIsExportingSnippets(false);
            return;
        }
        // value(0) gives an empty string when nothing was written, so no size is logged.
        const QString written = result.written.value(0);
        if (!written.isEmpty())
            SnippetPDFExporter::logPDFSize(QFileInfo(written).size());
        handlePDFExportResult(written, result.error);
        return;
    }
    handleExportResult(result.written, result.error);
    // Snippets left out are reported only when there was no error, one per line.
    if (result.error.isEmpty() && !result.leftOut.isEmpty()) {
        Log::warning(
            "eXp0Cap",
            QStringLiteral("%1 snippet(s) too large for a snippet file were not exported").arg(result.leftOut.size()));
        reportFailure(result.leftOut.join(u'\n'));
    }
}

void ExportController::raiseProgressWindow()
{
    // Does nothing when there is no window or it is hidden, that is, when no export is showing.
    if (QWidget *window = m_progressWindow.data(); window && window->isVisible()) {
        window->raise();
        window->activateWindow();
    }
}

ImportProgressDialog *ExportController::exportProgressDialog()
{
    // Builds the window if needed, since the dialog is made as part of it.
    exportProgressWindow();
    return m_progressDialog;
}

QWidget *ExportController::exportProgressWindow()
{
    if (!m_progressWindow) {
        // No close button: Cancel stops the export, and its end closes the window.
        auto *window = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        window->setObjectName(QStringLiteral("ExportProgressWindow"));
        window->setWindowTitle(tr("Exporting…"));
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 12);
        m_progressDialog = new ImportProgressDialog(window);
        layout->addWidget(m_progressDialog);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, window);
        buttons->setContentsMargins(16, 0, 16, 0);
        connect(buttons, &QDialogButtonBox::rejected, this, [this] {
            // Cancel only asks the job to stop; the window closes when `jobFinished` runs.
            if (m_job)
                m_job->cancel();
        });
        layout->addWidget(buttons);
        // The width is at least 380 and the height comes from the hint, so a 320×140 hint gives a
        // fixed 380×140.
        window->setFixedSize(window->sizeHint().expandedTo(QSize(380, 0)));
        m_progressWindow = window;
    }
    return m_progressWindow;
}

void ExportController::handleExportResult(const QStringList &written, const QString &error)
{
    // The lines of debug mode name every file and snippet: made only when they are written.
    const bool debugLines = Log::debugMode();
    if (debugLines && !written.isEmpty())
        Log::debug(QStringLiteral("Exported to: [") + written.join(QStringLiteral(", ")) + u']');
    if (!error.isEmpty()) {
        Log::error("rIG49vjk", error);
        // With files already written, the count is added: the error "Disk full" after 3 files
        // reads "Disk full\n\n3 file(s) had been written before."
        reportFailure(written.isEmpty()
                          ? error
                          : tr("%1\n\n%n file(s) had been written before.", nullptr, int(written.size())).arg(error));
    }
    Log::debug(QStringLiteral("snippetsExportType: ") + m_snippetsExportType);
    if (debugLines) {
        QStringList titles;
        // Lists the uuids; this must run before `setSnippetsToExport({})` below empties the list.
        for (Snippet *snippet : snippetsToExport())
            titles << snippet->uuid();
        Log::debug(QStringLiteral("snippetsToExport: ") + titles.join(u'\n'));
    }
    // Success or failure alike, the list is cleared and the export ends.
    setSnippetsToExport({});
    setIsExportingSnippets(false);
}

void ExportController::handlePDFExportResult(const QString &written, const QString &error)
{
    // Success needs both an empty error and a written path; any other result is logged and passed
    // to the reporter.
    if (error.isEmpty() && !written.isEmpty())
        Log::debug(QStringLiteral("Done exporting pdf"));
    else {
        Log::error("rIG49vjk", error);
        reportFailure(error);
    }
    setPdfExportDocument(std::nullopt);
    setIsExportingSnippets(false);
}

void ExportController::reportFailure(const QString &message)
{
    // A reporter set to an empty function makes failures go unshown.
    if (m_reportFailure)
        m_reportFailure(message);
}
