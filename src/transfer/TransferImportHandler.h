#pragma once

#include "store/StoreHooks.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>

class QWidget;

// The store's import dispatch meets the import sheet and the importer here.
// An import asked for while another runs waits for it to end.
class TransferImportHandler : public SnippetImportHandler
{
public:
    // `importWindow` answers the import sheet (made once by the window manager).
    explicit TransferImportHandler(std::function<QWidget *()> importWindow);

    bool showImportWindow(const QList<QUrl> &files, bool importAsPlainText) override;
    void importSnippets(Category *target, const QList<QUrl> &files, bool importAsPlainText,
                        ManagedObjectContext *context, SnippetsDone done) override;
    void beep() override;
    void showPictureSnippets(const QList<Snippet *> &made, const QStringList &leftOut) override;

private:
    // The message naming the files left out, shown once the import sheet is
    // closed and the import it started is over.
    void showFilesLeftOutAfterImport(const QStringList &leftOut);
    void showFilesLeftOut(const QStringList &leftOut);

    std::function<QWidget *()> m_importWindow;
    QPointer<QWidget> m_shownSheet;
};
