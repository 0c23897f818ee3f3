#include "transfer/TransferImportHandler.h"

#include "shell/ApplicationActivation.h"
#include "shell/NavigationModel.h"
#include "transfer/ImportWindow.h"
#include "transfer/SnippetImporter.h"

#include <QApplication>
#include <QScreen>

TransferImportHandler::TransferImportHandler(std::function<QWidget *()> importWindow)
    : m_importWindow(std::move(importWindow))
{
}

bool TransferImportHandler::showImportWindow(const QList<QUrl> &files, bool importAsPlainText,
                                             const QStringList &filesLeftOut)
{
    SnippetImporter &importer = SnippetImporter::shared();
    if (importer.isImporting()) {
        QObject::connect(
            &importer, &SnippetImporter::importFinished, &importer,
            [this, files, importAsPlainText, filesLeftOut] { showImportWindow(files, importAsPlainText, filesLeftOut); },
            Qt::SingleShotConnection);
        return true;
    }
    auto *sheet = qobject_cast<ImportWindow *>(m_importWindow ? m_importWindow() : nullptr);
    if (!sheet) {
        importer.tellFilesLeftOut(filesLeftOut);
        return false;
    }
    sheet->setImportURLs(files);
    sheet->setImportAsPlainText(importAsPlainText);
    sheet->addFilesLeftOut(filesLeftOut);
    NavigationModel::shared().setOpenEditorWindow(true);
    sheet->adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        sheet->move(screen->availableGeometry().center() - sheet->rect().center());
    ApplicationActivation::shared().showWindow(sheet);
    m_shownSheet = sheet;
    return true;
}

void TransferImportHandler::importSnippets(Category *target, const QList<QUrl> &files, bool importAsPlainText,
                                           ManagedObjectContext *context, SnippetsDone done,
                                           const QStringList &filesLeftOut)
{
    SnippetImporter::shared().importSnippets(target, files, importAsPlainText, context, std::move(done),
                                             filesLeftOut);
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
    if (leftOut.isEmpty())
        return;
    // An open sheet names them with its import, or when it closes without one.
    if (auto *sheet = qobject_cast<ImportWindow *>(m_shownSheet.data()); sheet && sheet->isVisible())
        sheet->addFilesLeftOut(leftOut);
    else
        SnippetImporter::shared().tellFilesLeftOut(leftOut);
}
