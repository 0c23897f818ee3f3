#pragma once

#include "store/CategoryType.h"
#include "store/PersistenceController.h"
#include "store/RecordPointer.h"
#include "transfer/SnippetListOrder.h"

#include <QList>
#include <QMenu>

#include <optional>

class Category;
class Snippet;
class NavigationModel;

// The "Export" menu: the selected snippets, each built-in category that can
// be exported and each folder, every one with the four export types. A
// choice collects the snippets in the snippet list's order and opens the
// exporter through ExportController. Folders are read afresh each time the
// menu opens.
class MainExportMenu : public QMenu
{
    Q_OBJECT

public:
    explicit MainExportMenu(NavigationModel &navigationModel, QWidget *parent = nullptr);

    // What one entry exports.
    struct Scope {
        CategoryType category = CategoryType::AllSnippets;
        QString title;
        RecordPointer<Category> folder;
        bool isSelection = false;
        bool titleNamesPDF = false;
    };
    // Collects the scope's snippets and starts the export (what a menu entry does).
    void exportScope(const Scope &scope, const QString &type);
    // Adds the "Export…" submenu of one folder or category to another menu
    // (a sidebar row's context menu): one entry per export type.
    static QMenu *addExportSubmenu(QMenu *menu, const Scope &scope);

    // The built-in categories that have an entry, in menu order.
    static QList<CategoryType> exportableCategories();
    // The snippet list's order: its sort setting, ascending or descending.
    static PersistenceController::SnippetOrder listOrder();

private:
    void rebuild();
    QMenu *addScopeMenu(const Scope &scope, const QIcon &icon);
    // One entry per export type in `submenu`, each exporting `scope`.
    static void addTypeEntries(QMenu *submenu, const Scope &scope, NavigationModel &navigationModel);
    static void exportScope(const Scope &scope, const QString &type, NavigationModel &navigationModel);
    // A scope's snippets, and the order they are exported in where they are not in it yet.
    struct ScopeSnippets {
        QList<Snippet *> snippets;
        std::optional<SnippetListOrder> order;
    };
    static ScopeSnippets snippetsOf(const Scope &scope, NavigationModel &navigationModel);

    NavigationModel &m_navigationModel;
};
