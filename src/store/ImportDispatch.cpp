// Handing opened and chosen files to the importer.
#include "platform/Log.h"
#include "platform/ServiceRegistry.h"
#include "store/PersistenceController.h"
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

void PersistenceController::importFile(const QList<QUrl> &files, bool importAsPlainText)
{
    QList<QUrl> kept;
    for (const QUrl &url : files) {
        if (importableExtensions().contains(pathExtension(url)))
            kept << url;
    }
    auto *handler = ServiceRegistry::get<SnippetImportHandler>();
    if (kept.isEmpty()) {
        if (handler)
            handler->beep();
        Log::line(QStringLiteral("Unsupported file types: ") + describe(files));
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
