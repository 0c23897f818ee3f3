#pragma once

#include "platform/SharedInstance.h"
#include "store/RecordPointer.h"
#include "transfer/SnippetExportJob.h"
#include "transfer/SnippetListOrder.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ImportProgressDialog;
class Snippet;
class QWidget;

// The PDF list waiting for its file: the snippets, the order they are listed
// in where they are not in it yet, and the title of its pages, drawn once the
// file is chosen.
struct PdfExportDocument {
    QList<RecordPointer<Snippet>> snippets;
    std::optional<SnippetListOrder> order;
    QString title;
};

// The state between the export menu, which decides what to export and how,
// and the file exporter, which asks where and writes the files. Main thread only.
//
// Setting `isExportingSnippets` to true opens the exporter for the current
// type: a folder for the item types (one file per snippet), a file for the PDF.
// The files are then written by a SnippetExportJob under the progress window
// that imports show, with a Cancel button; the windows take input meanwhile.
class ExportController : public QObject
{
    Q_OBJECT

public:
    // The export types, by their type identifiers.
    static inline const QString ownFileType = QStringLiteral("com.halvorn-software.zorvan-scrivel.zorvanscrivel");
    static inline const QString csvType = QStringLiteral("public.comma-separated-values-text");
    static inline const QString plainTextType = QStringLiteral("public.plain-text");
    static inline const QString pdfType = QStringLiteral("com.adobe.pdf");

    static ExportController &shared() { return SharedInstance<ExportController>::get(); }
    ~ExportController() override;
    static void resetForTesting() { SharedInstance<ExportController>::reset(); }

    // Own file, CSV, plain text, PDF.
    static QStringList exportTypes();
    static QString typeName(const QString &type);

    QList<Snippet *> snippetsToExport() const;
    // `order`: the order the files are made in, where `snippets` are not in it yet.
    void setSnippetsToExport(const QList<Snippet *> &snippets,
                             const std::optional<SnippetListOrder> &order = std::nullopt);
    QString snippetsExportType() const { return m_snippetsExportType; }
    void setSnippetsExportType(const QString &type);
    const std::optional<PdfExportDocument> &pdfExportDocument() const { return m_pdfExportDocument; }
    void setPdfExportDocument(const std::optional<PdfExportDocument> &document);
    bool isExportingSnippets() const { return m_isExportingSnippets; }
    void setIsExportingSnippets(bool exporting);

    // Where the chooser panels hang; none: free windows.
    void setParentWindow(QWidget *window) { m_parentWindow = window; }
    // The choosers: a folder for item exports, a PDF path (suggested name
    // given) for the PDF; an empty answer cancels. Qt's file dialogs unless set.
    using FolderChooser = std::function<QString(QWidget *parent)>;
    using FileChooser = std::function<QString(QWidget *parent, const QString &suggestedName)>;
    void setChoosers(FolderChooser folder, FileChooser pdfFile);
    // How a failed export is told; a warning box unless set.
    void setFailureReporter(std::function<void(const QString &message)> reporter);

    // Completions of the exporter: the written files, or the error.
    void handleExportResult(const QStringList &written, const QString &error);
    void handlePDFExportResult(const QString &written, const QString &error);

    // An export is writing its files: its progress window is brought to the
    // front, and another export waits until it has ended.
    bool isWriting() const { return m_job != nullptr; }
    void raiseProgressWindow();
    // The progress window of the export being written (made on first use).
    QWidget *exportProgressWindow();
    ImportProgressDialog *exportProgressDialog();

Q_SIGNALS:
    void snippetsToExportChanged();
    void snippetsExportTypeChanged();
    void pdfExportDocumentChanged();
    void isExportingSnippetsChanged(bool exporting);

private:
    friend class SharedInstance<ExportController>;
    ExportController();

    void runExporter();
    void startJobSoon(const QList<RecordPointer<Snippet>> &snippets, const std::optional<SnippetListOrder> &order,
                      SnippetExportJob::Format format, const QString &target, const QString &pdfTitle = {});
    void startJob(const QList<RecordPointer<Snippet>> &snippets, const std::optional<SnippetListOrder> &order,
                  SnippetExportJob::Format format, const QString &target, const QString &pdfTitle);
    void jobFinished(const SnippetExportJob::Result &result);
    void reportFailure(const QString &message);

    QList<RecordPointer<Snippet>> m_snippetsToExport;
    std::optional<SnippetListOrder> m_snippetsOrder;
    QString m_snippetsExportType = ownFileType;
    std::optional<PdfExportDocument> m_pdfExportDocument;
    bool m_isExportingSnippets = false;
    QPointer<QWidget> m_parentWindow;
    FolderChooser m_chooseFolder;
    FileChooser m_choosePDFFile;
    std::function<void(const QString &)> m_reportFailure;
    QPointer<SnippetExportJob> m_job;
    SnippetExportJob::Format m_jobFormat = SnippetExportJob::Format::OwnFiles;
    QPointer<QWidget> m_progressWindow;
    QPointer<ImportProgressDialog> m_progressDialog;
};
