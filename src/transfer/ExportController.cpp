#include "transfer/ExportController.h"

#include "platform/Log.h"
#include "store/RecordPointer.h"
#include "store/Snippet.h"
#include "transfer/PropertyList.h"
#include "transfer/SnippetTextExports.h"
#include "transfer/StartFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QTimer>

namespace {

bool writeFile(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        *error = QCoreApplication::translate("ExportController", "“%1” could not be written: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace

ExportController::ExportController()
{
    m_chooseFolder = [](QWidget *parent) {
        return QFileDialog::getExistingDirectory(parent, tr("Export Snippets"), TransferFolders::startFolder());
    };
    m_choosePDFFile = [](QWidget *parent, const QString &suggestedName) {
        return QFileDialog::getSaveFileName(
            parent, tr("Export Snippets"),
            TransferFolders::startFolder() + u'/' + suggestedName + QStringLiteral(".pdf"), tr("PDF document (*.pdf)"));
    };
    m_reportFailure = [this](const QString &message) {
        auto *box
            = new QMessageBox(QMessageBox::Warning, tr("Export Failed"), message, QMessageBox::Ok, m_parentWindow);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    };
}

QStringList ExportController::exportTypes()
{
    return {ownFileType, csvType, plainTextType, pdfType};
}

QString ExportController::typeName(const QString &type)
{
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
    for (const RecordPointer<Snippet> &snippet : m_snippetsToExport) {
        if (snippet)
            snippets << snippet.data();
    }
    return snippets;
}

void ExportController::setSnippetsToExport(const QList<Snippet *> &snippets)
{
    m_snippetsToExport.clear();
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

void ExportController::setPdfExportDocument(const std::optional<QByteArray> &document)
{
    m_pdfExportDocument = document;
    Q_EMIT pdfExportDocumentChanged();
}

void ExportController::setIsExportingSnippets(bool exporting)
{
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
    if (!m_isExportingSnippets)
        return;
    if (m_snippetsExportType == pdfType) {
        const QString path = m_choosePDFFile(m_parentWindow, tr("Snippets"));
        if (path.isEmpty())
            setIsExportingSnippets(false);
        else
            exportPDF(path);
        return;
    }
    const QString folder = m_chooseFolder(m_parentWindow);
    if (folder.isEmpty()) {
        // Cancelled: the list stays until the next export replaces it.
        setIsExportingSnippets(false);
        return;
    }
    exportItems(folder);
}

void ExportController::exportItems(const QString &folder)
{
    QStringList written;
    QStringList leftOut;
    QString error;
    QSet<QString> taken;
    for (Snippet *snippet : snippetsToExport()) {
        QByteArray data;
        QString extension;
        if (m_snippetsExportType == ownFileType) {
            const std::optional<QString> file = snippet->titledFileURL(&error);
            if (!file)
                break;
            QFile source(*file);
            if (!source.open(QIODevice::ReadOnly)) {
                error = source.errorString();
                break;
            }
            data = source.readAll();
            extension = QStringLiteral("zorvanscrivel");
            // Only files that an import reads back are written: a snippet
            // whose file would go past the import's caps is left out, saying so.
            if (!PropertyList::withinCaps(data)) {
                leftOut << tr("“%1” was not exported: its snippet file would be larger than %2 MB, more than an "
                              "import reads back.")
                               .arg(snippet->title())
                               .arg(PropertyList::maxFileBytes / (1024 * 1024));
                continue;
            }
        } else if (m_snippetsExportType == csvType) {
            data = SnippetTextExports::csvText(SnippetTextExport::of(*snippet)).toUtf8();
            extension = QStringLiteral("csv");
        } else {
            data = SnippetTextExports::plainText(SnippetTextExport::of(*snippet)).toUtf8();
            extension = QStringLiteral("txt");
        }
        const QString path = SnippetTextExports::uniqueFilePath(folder, snippet->title(), extension, taken);
        if (!writeFile(path, data, &error))
            break;
        written << path;
    }
    handleExportResult(written, error);
    if (error.isEmpty() && !leftOut.isEmpty()) {
        Log::warning(
            "eXp0Cap",
            QStringLiteral("%1 snippet(s) too large for a snippet file were not exported").arg(leftOut.size()));
        reportFailure(leftOut.join(u'\n'));
    }
}

void ExportController::exportPDF(const QString &path)
{
    QString error;
    if (!m_pdfExportDocument)
        error = tr("There is no PDF to export.");
    else if (writeFile(path, *m_pdfExportDocument, &error))
        return handlePDFExportResult(path, {});
    handlePDFExportResult({}, error);
}

void ExportController::handleExportResult(const QStringList &written, const QString &error)
{
    if (!written.isEmpty())
        Log::debug(QStringLiteral("Exported to: [") + written.join(QStringLiteral(", ")) + u']');
    if (!error.isEmpty()) {
        Log::error("rIG49vjk", error);
        reportFailure(written.isEmpty()
                          ? error
                          : tr("%1\n\n%n file(s) had been written before.", nullptr, int(written.size())).arg(error));
    }
    Log::debug(QStringLiteral("snippetsExportType: ") + m_snippetsExportType);
    QStringList titles;
    for (Snippet *snippet : snippetsToExport())
        titles << snippet->uuid();
    Log::debug(QStringLiteral("snippetsToExport: ") + titles.join(u'\n'));
    setSnippetsToExport({});
    setIsExportingSnippets(false);
}

void ExportController::handlePDFExportResult(const QString &written, const QString &error)
{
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
    if (m_reportFailure)
        m_reportFailure(message);
}
