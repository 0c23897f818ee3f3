#pragma once

#include "platform/SharedInstance.h"
#include "store/RecordPointer.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Snippet;
class QWidget;

// The state between the export menu, which decides what to export and how,
// and the file exporter, which asks where and writes the files. Main thread only.
//
// Setting `isExportingSnippets` to true opens the exporter for the current
// type: a folder for the item types (one file per snippet), a file for the PDF.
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
    static void resetForTesting() { SharedInstance<ExportController>::reset(); }

    // Own file, CSV, plain text, PDF.
    static QStringList exportTypes();
    static QString typeName(const QString &type);

    QList<Snippet *> snippetsToExport() const;
    void setSnippetsToExport(const QList<Snippet *> &snippets);
    QString snippetsExportType() const { return m_snippetsExportType; }
    void setSnippetsExportType(const QString &type);
    const std::optional<QByteArray> &pdfExportDocument() const { return m_pdfExportDocument; }
    void setPdfExportDocument(const std::optional<QByteArray> &document);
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

Q_SIGNALS:
    void snippetsToExportChanged();
    void snippetsExportTypeChanged();
    void pdfExportDocumentChanged();
    void isExportingSnippetsChanged(bool exporting);

private:
    friend class SharedInstance<ExportController>;
    ExportController();

    void runExporter();
    void exportItems(const QString &folder);
    void exportPDF(const QString &path);
    void reportFailure(const QString &message);

    QList<RecordPointer<Snippet>> m_snippetsToExport;
    QString m_snippetsExportType = ownFileType;
    std::optional<QByteArray> m_pdfExportDocument;
    bool m_isExportingSnippets = false;
    QPointer<QWidget> m_parentWindow;
    FolderChooser m_chooseFolder;
    FileChooser m_choosePDFFile;
    std::function<void(const QString &)> m_reportFailure;
};
