// Handing opened and chosen files to the importer.
#include "platform/Log.h"
#include "platform/ServiceRegistry.h"
#include "store/PersistenceController.h"
#include "store/PictureFile.h"
#include "store/Snippet.h"
#include "store/StoreHooks.h"

#include <QFileInfo>
#include <QTimer>

namespace {

const QStringList &importableExtensions()
{
    static const QStringList extensions{QStringLiteral("zorvanscrivel"),      QStringLiteral("textexpander"),
                                        QStringLiteral("textexpanderbackup"), QStringLiteral("csv"),
                                        QStringLiteral("typeit4me"),          QStringLiteral("plist")};
    return extensions;
}

QString pathExtension(const QUrl &url)
{
    const QString name = QFileInfo(url.path()).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? QString() : name.mid(dot + 1);
}

QString describe(const QList<QUrl> &urls)
{
    QStringList items;
    for (const QUrl &url : urls)
        items << url.toString();
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

void PersistenceController::importFiles(const QStringList &paths, bool importAsPlainText)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    importFile(urls, importAsPlainText);
}

QList<Snippet *> PersistenceController::newImageSnippets(const QList<QUrl> &files, QStringList *leftOut)
{
    QList<Snippet *> made;
    for (const QUrl &url : files) {
        QString reason;
        const std::optional<PictureFile> picture
            = url.isLocalFile() ? PictureFiles::read(url.toLocalFile(), &reason) : std::nullopt;
        if (!picture) {
            *leftOut << (url.isLocalFile() ? reason : tr("“%1” is not a file on this computer.").arg(url.toString()));
            continue;
        }
        Snippet *snippet = newSnippet(nullptr, CategoryType::Image);
        snippet->addImage(picture->contents, picture->fileType);
        snippet->storeImages();
        made << snippet;
    }
    if (!made.isEmpty())
        save();
    return made;
}

void PersistenceController::importFile(const QList<QUrl> &files, bool importAsPlainText)
{
    QList<QUrl> kept;
    QList<QUrl> others;
    for (const QUrl &url : files)
        (importableExtensions().contains(pathExtension(url)) ? kept : others) << url;
    auto *handler = ServiceRegistry::get<SnippetImportHandler>();
    // Files of no snippet format become image snippets when they hold a picture.
    QStringList leftOut;
    const QList<Snippet *> pictures = others.isEmpty() ? QList<Snippet *>() : newImageSnippets(others, &leftOut);
    if (!leftOut.isEmpty())
        Log::line(QStringLiteral("Unsupported file types: ") + describe(others));
    if (handler && !others.isEmpty())
        handler->showPictureSnippets(pictures, leftOut);
    if (kept.isEmpty()) {
        if (handler && pictures.isEmpty())
            handler->beep();
        return;
    }
    const bool onlyBackups = std::all_of(kept.begin(), kept.end(), [](const QUrl &url) {
        return pathExtension(url) == QLatin1String("textexpanderbackup");
    });
    if (!onlyBackups)
        showImportWindowLater(kept, importAsPlainText);
    else
        QTimer::singleShot(300, this, [this, kept, importAsPlainText] { importBackupFiles(kept, importAsPlainText); });
}

void PersistenceController::showImportWindowLater(const QList<QUrl> &files, bool importAsPlainText)
{
    QTimer::singleShot(300, this, [files, importAsPlainText] {
        if (auto *handler = ServiceRegistry::get<SnippetImportHandler>())
            handler->showImportWindow(files, importAsPlainText);
    });
}

void PersistenceController::importBackupFiles(const QList<QUrl> &files, bool importAsPlainText)
{
    auto *handler = ServiceRegistry::get<SnippetImportHandler>();
    if (!handler)
        return;
    handler->importSnippets(nullptr, files, importAsPlainText, context(), [this](const QList<Snippet *> &snippets) {
        if (snippets.isEmpty())
            return;
        QTimer::singleShot(100, this, [] {
            if (auto *navigation = ServiceRegistry::get<StoreNavigation>())
                navigation->setCategorySelection(CategorySelection::ofType(CategoryType::AllSnippets));
        });
    });
}
