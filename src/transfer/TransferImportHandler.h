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

    bool showImportWindow(const QList<QUrl> &files, bool importAsPlainText, const QStringList &filesLeftOut) override;
    void importSnippets(Category *target, const QList<QUrl> &files, bool importAsPlainText,
                        ManagedObjectContext *context, SnippetsDone done, const QStringList &filesLeftOut) override;
    void beep() override;
    void showPictureSnippets(const QList<Snippet *> &made, const QStringList &leftOut) override;

private:
    std::function<QWidget *()> m_importWindow;
    QPointer<QWidget> m_shownSheet;
};
