#pragma once

#include "store/CategorySelection.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class Category;
class ManagedObject;
class QMenu;
class QStandardItem;
class QStandardItemModel;
class QToolButton;
class QTreeView;

// The first column of the main window: the built-in categories, the snippet
// types and the folders with their counts, bound to the navigation model's
// category selection. Folders are renamed in place and reordered by
// dragging; each kind of row has its own menu; the bar below adds folders
// and holds the settings menu.
class SidebarListView : public QWidget
{
    Q_OBJECT

public:
    enum Role {
        CategoryTypeRole = Qt::UserRole + 1,
        FolderRole,
        CountRole,
        // True while a drop that the row would take hovers over it.
        TargetedRole,
        // A folder's shortcut as text; empty without one.
        ShortcutRole,
    };

    explicit SidebarListView(QWidget *parent = nullptr);

    QTreeView *tree() const { return m_tree; }
    QStandardItemModel *model() const { return m_model; }
    // The row of a built-in category or a folder; null when not shown.
    QModelIndex indexOf(const CategorySelection &selection) const;
    // The menu a right-click on the row opens (empty for rows without one).
    void fillContextMenu(QMenu *menu, const QModelIndex &index);
    // Puts the folder's row into title editing.
    void renameFolder(Category *folder);
    // Moves the folder at `from` (among the folders, in their order) to `to`
    // and numbers every folder's position anew; the selection is cleared.
    void moveFolder(int from, int to);
    // The folders in the order the sidebar shows them.
    QList<Category *> folders() const;

    static void addFolder();

private:
    void buildBottomBar(QWidget *bar);
    void addFoldersHeaderButton();
    QToolButton *makeAddFolderButton(const QString &objectName, QWidget *parent);
    void rebuildFolders();
    void scheduleFolderRebuild();
    void updateCounts();
    void countFoldersOnce(const QList<Category *> &shown);
    void updateFolderCount(Category *folder);
    // Whether the folder rows show `shown`, in that order.
    bool rowsShow(const QList<Category *> &shown) const;
    void applySelectionFromModel();
    void selectionChangedInTree();
    void recordChanged(ManagedObject *record);
    void fillSettingsMenu(QMenu *menu);

    QTreeView *m_tree = nullptr;
    QStandardItemModel *m_model = nullptr;
    QStandardItem *m_foldersSection = nullptr;
    bool m_applyingSelection = false;
    bool m_rebuildScheduled = false;
};
