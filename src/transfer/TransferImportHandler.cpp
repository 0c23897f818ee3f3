#include "transfer/TransferImportHandler.h"

#include "shell/ApplicationActivation.h"
#include "shell/NavigationModel.h"
#include "store/PersistenceController.h"
#include "transfer/ImportWindow.h"
#include "transfer/SnippetImporter.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

TransferImportHandler::TransferImportHandler(std::function<QWidget *()> importWindow)
    : m_importWindow(std::move(importWindow))
{
}

bool TransferImportHandler::showImportWindow(const QList<QUrl> &files, bool importAsPlainText)
{
    SnippetImporter &importer = SnippetImporter::shared();
    if (importer.isImporting()) {
        QObject::connect(
            &importer, &SnippetImporter::importFinished, &importer,
            [this, files, importAsPlainText] { showImportWindow(files, importAsPlainText); }, Qt::SingleShotConnection);
        return true;
    }
    auto *sheet = qobject_cast<ImportWindow *>(m_importWindow ? m_importWindow() : nullptr);
    if (!sheet)
        return false;
    sheet->setImportURLs(files);
    sheet->setImportAsPlainText(importAsPlainText);
    NavigationModel::shared().setOpenEditorWindow(true);
    sheet->adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        sheet->move(screen->availableGeometry().center() - sheet->rect().center());
    ApplicationActivation::shared().showWindow(sheet);
    m_shownSheet = sheet;
    return true;
}

void TransferImportHandler::importSnippets(Category *target, const QList<QUrl> &files, bool importAsPlainText,
                                           ManagedObjectContext *context, SnippetsDone done)
{
    SnippetImporter::shared().importSnippets(target, files, importAsPlainText, context, std::move(done));
}

void TransferImportHandler::beep()
{
    QApplication::beep();
}

void TransferImportHandler::showPictureSnippets(const QList<Snippet *> &made, const QStringList &leftOut)
{
    if (!made.isEmpty()) {
        // The editor opens on the pictures, where the new snippets are listed.
        NavigationModel::shared().setCategorySelection(CategorySelection::ofType(CategoryType::Image));
        NavigationModel::shared().setOpenEditorWindow(true);
    }
    if (!leftOut.isEmpty())
        showFilesLeftOutAfterImport(leftOut);
}

void TransferImportHandler::showFilesLeftOutAfterImport(const QStringList &leftOut)
{
    if (auto *sheet = qobject_cast<ImportWindow *>(m_shownSheet.data()); sheet && sheet->isVisible()) {
        // Confirming closes the sheet before the import starts: asked again
        // from the event loop, the import is under way.
        QObject::connect(
            sheet, &ImportWindow::closed, sheet,
            [this, leftOut] { QTimer::singleShot(0, [this, leftOut] { showFilesLeftOutAfterImport(leftOut); }); },
            Qt::SingleShotConnection);
        return;
    }
    SnippetImporter &importer = SnippetImporter::shared();
    if (importer.isImporting()) {
        QObject::connect(
            &importer, &SnippetImporter::importFinished, &importer,
            [this, leftOut] { showFilesLeftOutAfterImport(leftOut); }, Qt::SingleShotConnection);
        return;
    }
    showFilesLeftOut(leftOut);
}

void TransferImportHandler::showFilesLeftOut(const QStringList &leftOut)
{
    const QString title = QApplication::translate("TransferImportHandler", "Files Not Imported");
    auto *message = new QMessageBox(QMessageBox::Information, title,
                                    QApplication::translate("TransferImportHandler", "These files were not imported."),
                                    QMessageBox::Ok);
    message->setObjectName(QStringLiteral("filesLeftOutMessage"));
    message->setInformativeText(leftOut.join(QLatin1Char('\n')) + QStringLiteral("\n\n")
                                + PersistenceController::importableKinds());
    message->setAttribute(Qt::WA_DeleteOnClose);
    ApplicationActivation::shared().showWindow(message);
}
