/*
 * Builds the Export menu and runs its entries. rebuild, run on construction and each time the menu
 * is about to open, adds the selection submenu, one submenu per exportable built-in category and
 * one per folder, each holding one action per ExportController export type. An action collects its
 * scope's snippets through snippetsOf and hands them, with an order where they are not yet sorted,
 * to the shared ExportController, either as a PDF document or as a list of snippets. It then sets
 * the export type and raises the exporting flag. While an export is writing, a new choice only
 * brings that export's progress window to the front.
 */
#include "transfer/MainExportMenu.h"

#include "shell/NavigationModel.h"
#include "store/Category.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/SettingsController.h"
#include "store/SettingsEnums.h"
#include "store/Snippet.h"
#include "transfer/ExportController.h"
#include "transfer/SnippetListOrder.h"

#include <algorithm>
#include <cstdio>

PersistenceController::SnippetOrder MainExportMenu::listOrder()
{
    // The current order is captured when listOrder is called, so a later change of the sort
    // setting does not alter the sorter already returned.
    return [order = SnippetListOrder::current()](QList<Snippet *> &snippets) { order.sort(snippets); };
}

namespace {

// Theme icon names; types without a case of their own, such as All Snippets, get a list icon.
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
    // Rebuilt before each opening, so folders and the selection are current.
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
    // Enabled only when snippets are selected as the menu is built.
    selectionMenu->setEnabled(!m_navigationModel.selectedSnippets().isEmpty());
    addSeparator();

    addSection(tr("Categories"));
    for (CategoryType category : exportableCategories()) {
        Scope scope;
        scope.category = category;
        scope.title = ::title(category);
        // The PDF is titled with the category's name; the selection scope keeps false and gets a
        // generic title instead.
        scope.titleNamesPDF = true;
        addScopeMenu(scope, QIcon::fromTheme(iconName(category)));
    }

    addSection(tr("Folders"));
    PersistenceController &store = PersistenceController::shared();
    QList<Category *> folders;
    // Every category in the context is read, and only folders are kept.
    for (Category *category : store.context()->objects<Category>()) {
        if (category->type() == CategoryType::Folder)
            folders << category;
    }
    // The stable sort keeps the store's order for folders that compare equal.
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
    // Static, so it uses the shared navigation model, not a menu's own.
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
        // The scope is copied into the lambda; navigationModel is held by reference and must
        // outlive the submenu, whose destruction drops the connection.
        connect(action, &QAction::triggered, submenu,
                [scope, type, &navigationModel] { exportScope(scope, type, navigationModel); });
    }
}

MainExportMenu::ScopeSnippets MainExportMenu::snippetsOf(const Scope &scope, NavigationModel &navigationModel)
{
    if (scope.isSelection) {
        const QSet<Snippet *> &selected = navigationModel.selectedSnippets();
        // Selected snippets come in the set's iteration order and carry no order to sort them by.
        return {{selected.begin(), selected.end()}, std::nullopt};
    }
    // A folder scope whose folder has gone exports nothing.
    if (scope.category == CategoryType::Folder && !scope.folder)
        return {};
    PersistenceController &store = PersistenceController::shared();
    // A folder scope passes no type, and a category scope passes its type without a folder.
    const std::optional<CategoryType> type = scope.folder ? std::nullopt : std::optional<CategoryType>(scope.category);
    // Popular keeps the first few in the list's order: sorted before they are cut.
    if (type == CategoryType::Popular)
        return {store.snippetsInCategory(scope.folder, type, listOrder()), std::nullopt};
    // A big library's sort keys are read a slice at a time by the export.
    return {store.snippetsInCategory(scope.folder, type), SnippetListOrder::current()};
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
    const ScopeSnippets scopeSnippets = snippetsOf(scope, navigationModel);
    if (type == ExportController::pdfType) {
        // Drawn once its file is chosen, off the main thread.
        PdfExportDocument document;
        // Scopes that do not name their PDF get the title "Snippets".
        document.title = scope.titleNamesPDF ? scope.title : tr("Snippets");
        document.snippets.reserve(scopeSnippets.snippets.size());
        for (Snippet *snippet : scopeSnippets.snippets)
            document.snippets << snippet;
        document.order = scopeSnippets.order;
        controller.setPdfExportDocument(document);
    } else {
        controller.setSnippetsToExport(scopeSnippets.snippets, scopeSnippets.order);
    }
    controller.setSnippetsExportType(type);
    std::printf("exportType: %s\n", qPrintable(type));
    std::fflush(stdout);
    // Raised last, after the snippets, order and type are set on the controller.
    controller.setIsExportingSnippets(true);
}
