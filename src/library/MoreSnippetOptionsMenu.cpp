/*
 * Fills the Options menu each time it is about to show: it clears the menu, then adds the items
 * for the selected snippets, a folder-settings action when a folder is selected, the view options
 * and a settings-window action. Everything is read from NavigationModel at that moment.
 */
#include "library/MoreSnippetOptionsMenu.h"

#include "library/CategoryPresentation.h"
#include "library/LibraryServices.h"
#include "library/SnippetContextMenuContent.h"
#include "library/ViewOptionsMenu.h"
#include "shell/NavigationModel.h"
#include "shell/SheetsModel.h"
#include "store/RecordPointer.h"

MoreSnippetOptionsMenu::MoreSnippetOptionsMenu(QWidget *parent)
    : QMenu(tr("Options"), parent)
{
    setObjectName(QStringLiteral("moreSnippetOptionsMenu"));
    setIcon(CategoryPresentation::themeIcon(QStringLiteral("view-more")));
    connect(this, &QMenu::aboutToShow, this, &MoreSnippetOptionsMenu::rebuild);
}

void MoreSnippetOptionsMenu::rebuild()
{
    // Clearing first keeps items from piling up across openings.
    clear();
    NavigationModel &navigation = NavigationModel::shared();
    const QSet<Snippet *> &selected = navigation.selectedSnippets();
    if (!selected.isEmpty()) {
        // The section title is singular for one snippet, plural for more.
        addSection(selected.size() == 1 ? tr("Snippet") : tr("Snippets"));
        SnippetContextMenuContent::addItems(this, selected.values(), false);
    }
    const std::optional<CategorySelection> selection = navigation.categorySelection();
    if (selection && selection->isFolder()) {
        // The folder is held by a RecordPointer and checked when the action fires, since it may be
        // null by then.
        RecordPointer<Category> folder = selection->folder;
        QAction *settings
            = addAction(CategoryPresentation::themeIcon(QStringLiteral("preferences-system")), tr("Folder settings…"));
        connect(settings, &QAction::triggered, this, [folder] {
            if (folder)
                SheetsModel::shared().setCategoryBeingEdited(folder);
        });
    }
    ViewOptionsMenu::addItems(this);
    addSeparator();
    QAction *moreSettings
        = addAction(CategoryPresentation::themeIcon(QStringLiteral("emblem-system")), tr("More settings…"));
    connect(moreSettings, &QAction::triggered, this, [] { LibraryServices::current().openSettings(); });
}
