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

// Matching is case-sensitive, so "notes.CSV" is not taken as a snippet format. This agrees with
// the "in small letters" wording in importableKinds.
const QStringList &importableExtensions()
{
    static const QStringList extensions{QStringLiteral("zorvanscrivel"),      QStringLiteral("textexpander"),
                                        QStringLiteral("textexpanderbackup"), QStringLiteral("csv"),
                                        QStringLiteral("typeit4me"),          QStringLiteral("plist")};
    return extensions;
}

// Gives the text after the file name's last dot. "a.backup.csv" gives "csv"; "csv" with no dot and
// ".csv" with the dot at index 0 both give an empty string.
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

// Each extension gets a leading dot, and the list is joined with ", " into the translated
// sentence.
QString PersistenceController::importableKinds()
{
    QStringList endings;
    for (const QString &extension : importableExtensions())
        endings << QLatin1Char('.') + extension;
    return tr("Pictures and files ending in %1 (in small letters) can be imported.")
        .arg(endings.join(QStringLiteral(", ")));
}

// Every URL that yields no snippet adds one reason to `leftOut`, which must not be null. Non-local
// URLs and folders are refused, as are readable files that aren't pictures. An unreadable file
// goes on to PictureFiles::read, which supplies its own reason.
QList<Snippet *> PersistenceController::newImageSnippets(const QList<QUrl> &files, QStringList *leftOut)
{
    QList<Snippet *> made;
    for (const QUrl &url : files) {
        if (!url.isLocalFile()) {
            *leftOut << tr("“%1” is not a file on this computer.").arg(url.toString());
            continue;
        }
        const QFileInfo file(url.toLocalFile());
        // Neither a snippet format nor a picture, as far as can be read.
        if (file.isDir() || (file.isReadable() && !PictureFiles::isPicture(file.filePath()))) {
            *leftOut << tr("“%1” is of a kind that can't be imported.").arg(file.fileName());
            continue;
        }
        QString reason;
        const std::optional<PictureFile> picture = PictureFiles::read(file.filePath(), &reason);
        if (!picture) {
            *leftOut << reason;
            continue;
        }
        // Each picture becomes its own Image snippet, and its image is stored before the next file
        // is read.
        Snippet *snippet = newSnippet(nullptr, CategoryType::Image);
        snippet->addImage(picture->contents, picture->fileType);
        snippet->storeImages();
        made << snippet;
    }
    // The store is saved once, and only when at least one snippet was made.
    if (!made.isEmpty())
        save();
    return made;
}

// Splits the files by extension: snippet formats are imported, and every other file is tried as a
// picture.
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
    // When anything is left out, the whole list of non-format files is logged, including those
    // that became pictures.
    if (!leftOut.isEmpty())
        Log::line(QStringLiteral("Unsupported file types: ") + describe(others));
    // With files to import besides, the files left out are named once, after that import.
    if (handler && !others.isEmpty())
        handler->showPictureSnippets(pictures, kept.isEmpty() ? leftOut : QStringList());
    if (kept.isEmpty()) {
        // Nothing importable and no picture made: the only feedback is a beep.
        if (handler && pictures.isEmpty())
            handler->beep();
        return;
    }
    // Only when every kept file is a backup does the import skip the import window. Files are
    // handled together, so a single non-backup file sends all of them to the window.
    const bool onlyBackups = std::all_of(kept.begin(), kept.end(), [](const QUrl &url) {
        return pathExtension(url) == QLatin1String("textexpanderbackup");
    });
    if (!onlyBackups)
        showImportWindowLater(kept, importAsPlainText, leftOut);
    else
        QTimer::singleShot(300, this, [this, kept, importAsPlainText, leftOut] {
            importBackupFiles(kept, importAsPlainText, leftOut);
        });
}

void PersistenceController::showImportWindowLater(const QList<QUrl> &files, bool importAsPlainText,
                                                  const QStringList &leftOut)
{
    // The handler is looked up when the timer fires, not when it is set. The timer is bound to
    // this controller, so nothing runs if the controller is gone first.
    QTimer::singleShot(300, this, [files, importAsPlainText, leftOut] {
        if (auto *handler = ServiceRegistry::get<SnippetImportHandler>())
            handler->showImportWindow(files, importAsPlainText, leftOut);
    });
}

void PersistenceController::importBackupFiles(const QList<QUrl> &files, bool importAsPlainText,
                                              const QStringList &leftOut)
{
    auto *handler = ServiceRegistry::get<SnippetImportHandler>();
    if (!handler)
        return;
    // When the import yields snippets, "All Snippets" is selected 100 ms later. An empty result
    // changes no selection.
    handler->importSnippets(
        nullptr, files, importAsPlainText, context(),
        [this](const QList<Snippet *> &snippets) {
            if (snippets.isEmpty())
                return;
            QTimer::singleShot(100, this, [] {
                if (auto *navigation = ServiceRegistry::get<StoreNavigation>())
                    navigation->setCategorySelection(CategorySelection::ofType(CategoryType::AllSnippets));
            });
        },
        leftOut);
}
