#include "transfer/MainExportMenu.h"

#include "shell/NavigationModel.h"
#include "store/Category.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/SettingsController.h"
#include "store/SettingsEnums.h"
#include "store/Snippet.h"
#include "transfer/ExportController.h"

#include <QPartialOrdering>

#include <algorithm>
#include <cstdio>
#include <numeric>

PersistenceController::SnippetOrder MainExportMenu::listOrder()
{
    const QList<SortDescriptor> descriptors = sortDescriptors(SettingsController::shared().snippetsSortOption());
    return [descriptors](QList<Snippet *> &snippets) {
        // Each snippet's keys are read once: a title made from the text reads the store.
        const qsizetype count = snippets.size();
        QList<QVariant> keys;
        keys.reserve(count * descriptors.size());
        for (Snippet *snippet : std::as_const(snippets)) {
            for (const SortDescriptor &descriptor : descriptors)
                keys << (descriptor.attribute == QLatin1String("title") ? QVariant(snippet->title())
                                                                        : snippet->value(descriptor.attribute));
        }
        QList<qsizetype> places(count);
        std::iota(places.begin(), places.end(), 0);
        std::stable_sort(places.begin(), places.end(), [&](qsizetype a, qsizetype b) {
            for (qsizetype i = 0; i < descriptors.size(); ++i) {
                const QPartialOrdering order
                    = QVariant::compare(keys.at(a * descriptors.size() + i), keys.at(b * descriptors.size() + i));
                if (order == QPartialOrdering::Less)
                    return descriptors.at(i).ascending;
                if (order == QPartialOrdering::Greater)
                    return !descriptors.at(i).ascending;
            }
            return false;
        });
        QList<Snippet *> sorted;
        sorted.reserve(count);
        for (qsizetype place : std::as_const(places))
            sorted << snippets.at(place);
        snippets = std::move(sorted);
    };
}

namespace {

QString iconName(CategoryType type)
{
    switch (type) {
    case CategoryType::PlainText:
        return QStringLiteral("text-plain");
    case CategoryType::Formatted:
        return QStringLiteral("format-text-bold");
    case CategoryType::Image:
        return QStringLiteral("image-x-generic");
    case CategoryType::Code:
        return QStringLiteral("text-x-script");
    case CategoryType::Smart:
        return QStringLiteral("system-run");
    case CategoryType::Trash:
        return QStringLiteral("user-trash");
    default:
        return QStringLiteral("view-list-details");
    }
}

} // namespace

MainExportMenu::MainExportMenu(NavigationModel &navigationModel, QWidget *parent)
    : QMenu(tr("Export"), parent)
    , m_navigationModel(navigationModel)
{
    setIcon(QIcon::fromTheme(QStringLiteral("document-export")));
    connect(this, &QMenu::aboutToShow, this, &MainExportMenu::rebuild);
    rebuild();
}

QList<CategoryType> MainExportMenu::exportableCategories()
{
    return {CategoryType::AllSnippets, CategoryType::PlainText, CategoryType::Formatted, CategoryType::Image,
            CategoryType::Code,        CategoryType::Smart,     CategoryType::Trash};
}

void MainExportMenu::rebuild()
{
    clear();
    Scope selection;
    selection.isSelection = true;
    QMenu *selectionMenu = addScopeMenu(selection, QIcon::fromTheme(QStringLiteral("document-export")));
    selectionMenu->setTitle(tr("Export…"));
    selectionMenu->setEnabled(!m_navigationModel.selectedSnippets().isEmpty());
    addSeparator();

    addSection(tr("Categories"));
    for (CategoryType category : exportableCategories()) {
        Scope scope;
        scope.category = category;
        scope.title = ::title(category);
        scope.titleNamesPDF = true;
        addScopeMenu(scope, QIcon::fromTheme(iconName(category)));
    }

    addSection(tr("Folders"));
    PersistenceController &store = PersistenceController::shared();
    QList<Category *> folders;
    for (Category *category : store.context()->objects<Category>()) {
        if (category->type() == CategoryType::Folder)
            folders << category;
    }
    std::stable_sort(folders.begin(), folders.end(), Category::sortsBefore);
    for (Category *folder : folders) {
        Scope scope;
        scope.category = CategoryType::Folder;
        scope.title = folder->title();
        scope.folder = folder;
        scope.titleNamesPDF = true;
        addScopeMenu(scope, QIcon::fromTheme(QStringLiteral("folder")));
    }
}

QMenu *MainExportMenu::addScopeMenu(const Scope &scope, const QIcon &icon)
{
    QMenu *menu = addMenu(icon, scope.title);
    addTypeEntries(menu, scope, m_navigationModel);
    return menu;
}

QMenu *MainExportMenu::addExportSubmenu(QMenu *menu, const Scope &scope)
{
    QMenu *submenu = menu->addMenu(QIcon::fromTheme(QStringLiteral("document-export")), tr("Export…"));
    submenu->setObjectName(QStringLiteral("exportSubmenu"));
    addTypeEntries(submenu, scope, NavigationModel::shared());
    return submenu;
}

void MainExportMenu::addTypeEntries(QMenu *submenu, const Scope &scope, NavigationModel &navigationModel)
{
    for (const QString &type : ExportController::exportTypes()) {
        QAction *action = submenu->addAction(ExportController::typeName(type));
        // One entry carries the shortcut: the same keys on several would trigger none.
        if (type == ExportController::ownFileType && scope.isSelection)
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
        connect(action, &QAction::triggered, submenu,
                [scope, type, &navigationModel] { exportScope(scope, type, navigationModel); });
    }
}

QList<Snippet *> MainExportMenu::snippetsOf(const Scope &scope, NavigationModel &navigationModel)
{
    if (scope.isSelection) {
        const QSet<Snippet *> &selected = navigationModel.selectedSnippets();
        return {selected.begin(), selected.end()};
    }
    if (scope.category == CategoryType::Folder && !scope.folder)
        return {};
    return PersistenceController::shared().snippetsInCategory(
        scope.folder, scope.folder ? std::nullopt : std::optional<CategoryType>(scope.category), listOrder());
}

void MainExportMenu::exportScope(const Scope &scope, const QString &type)
{
    exportScope(scope, type, m_navigationModel);
}

void MainExportMenu::exportScope(const Scope &scope, const QString &type, NavigationModel &navigationModel)
{
    ExportController &controller = ExportController::shared();
    // One export writes at a time: its window comes to the front instead.
    if (controller.isWriting()) {
        controller.raiseProgressWindow();
        return;
    }
    const QList<Snippet *> snippets = snippetsOf(scope, navigationModel);
    if (type == ExportController::pdfType) {
        // Drawn once its file is chosen, off the main thread.
        PdfExportDocument document;
        document.title = scope.titleNamesPDF ? scope.title : tr("Snippets");
        document.snippets.reserve(snippets.size());
        for (Snippet *snippet : snippets)
            document.snippets << snippet;
        controller.setPdfExportDocument(document);
    } else {
        controller.setSnippetsToExport(snippets);
    }
    controller.setSnippetsExportType(type);
    std::printf("exportType: %s\n", qPrintable(type));
    std::fflush(stdout);
    controller.setIsExportingSnippets(true);
}
