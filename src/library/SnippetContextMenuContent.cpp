/*
 * Builds the menu items that act on a set of snippets, for both the context menu and the options
 * menu. Each item's slot captures a `SnippetSet` by value and reads its live snippets only when
 * the item is chosen, so records deleted after the menu was built are dropped. Chosen items call
 * `SnippetActions` or `LibraryCommands`. The "Move to" submenu is refilled from the store's
 * folders each time it opens. Items get object names so that other code can find them.
 */
#include "library/SnippetContextMenuContent.h"

#include "library/CategoryPresentation.h"
#include "library/LibraryCommands.h"
#include "library/ShareSnippetsAction.h"
#include "library/SnippetActions.h"
#include "shell/CaseSensitivityImages.h"
#include "shell/NavigationModel.h"
#include "store/Category.h"
#include "store/EnumCases.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/RecordPointer.h"
#include "store/Snippet.h"
#include "store/SnippetTextAttributes.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

#include <algorithm>

namespace {

// All strings are translated under the "SnippetContextMenuContent" context, whichever function
// asks.
QString text(const char *source)
{
    return QCoreApplication::translate("SnippetContextMenuContent", source);
}

// The snippets as they stand when an item is chosen: a record deleted
// meanwhile drops out.
class SnippetSet
{
public:
    // Each pointer is wrapped in a RecordPointer, which reads as null once its record is gone.
    explicit SnippetSet(const QList<Snippet *> &snippets)
    {
        for (Snippet *snippet : snippets)
            m_snippets << snippet;
    }
    // Keeps the given order and leaves out the pointers that have become null.
    QList<Snippet *> live() const
    {
        QList<Snippet *> result;
        for (const RecordPointer<Snippet> &snippet : m_snippets) {
            if (snippet)
                result << snippet;
        }
        return result;
    }

private:
    QList<RecordPointer<Snippet>> m_snippets;
};

// True only for the built-in Trash entry; a folder or no selection gives false.
bool trashIsSelected()
{
    const std::optional<CategorySelection> selection = NavigationModel::shared().categorySelection();
    return selection && !selection->isFolder() && selection->type == CategoryType::Trash;
}

// `count` is the size of the list as it was given, not the live count. It only decides whether
// More Settings is enabled.
void addSettingsItems(QMenu *menu, const SnippetSet &set, int count)
{
    QMenu *types
        = menu->addMenu(CategoryPresentation::themeIcon(QStringLiteral("text-x-generic")), text("Snippet Type"));
    types->setObjectName(QStringLiteral("snippetTypeMenu"));
    // The type the snippets have is marked (none when they differ).
    const QList<Snippet *> typed = set.live();
    // `all_of` is true on an empty range, hence the emptiness test. With no live snippets, no type
    // is checked.
    const auto allOfType = [&typed](SnippetType type) {
        return !typed.isEmpty()
            && std::all_of(typed.begin(), typed.end(), [type](Snippet *snippet) { return snippet->type() == type; });
    };
    auto *typeChoices = new QActionGroup(types);
    // ExclusiveOptional allows no checked choice, which is needed when the snippets' types differ.
    typeChoices->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const SnippetType type : EnumCases<SnippetType>::all) {
        QAction *choice = types->addAction(CategoryPresentation::icon(type), title(type));
        choice->setCheckable(true);
        // Shown with its check mark, not as a faint frame around its icon.
        choice->setIconVisibleInMenu(false);
        choice->setChecked(allOfType(type));
        typeChoices->addAction(choice);
        choice->setToolTip(helpText(type));
        // The connection has the menu as its context, so it ends when the menu is destroyed.
        QObject::connect(choice, &QAction::triggered, menu, [set, type] { SnippetActions::setType(set.live(), type); });
    }
    types->setToolTipsVisible(true);

    const QList<Snippet *> snippets = set.live();
    // The submenu's icon shows the first snippet's case sensitivity; with no live snippets it
    // shows the AdaptSnippettoCaseOfAbbreviation image.
    const QIcon caseIcon = snippets.isEmpty()
        ? SnippetContextMenuContent::caseSensitivityImage(CaseSensitivityType::AdaptSnippettoCaseOfAbbreviation)
        : SnippetContextMenuContent::caseSensitivityImage(snippets.constFirst()->caseSensitivityType());
    QMenu *cases = menu->addMenu(caseIcon, text("Case Sensitivity"));
    cases->setObjectName(QStringLiteral("caseSensitivityMenu"));
    for (const CaseSensitivityType type : EnumCases<CaseSensitivityType>::all) {
        QAction *choice = cases->addAction(SnippetContextMenuContent::caseSensitivityImage(type), title(type));
        choice->setToolTip(example(type));
        QObject::connect(choice, &QAction::triggered, menu,
                         [set, type] { SnippetActions::setCaseSensitivity(set.live(), type); });
    }
    cases->setToolTipsVisible(true);

    QAction *more
        = menu->addAction(CategoryPresentation::themeIcon(QStringLiteral("preferences-system")), text("More Settings"));
    more->setObjectName(QStringLiteral("moreSettingsAction"));
    // Enabled only for exactly one snippet. The slot checks again because that snippet may be
    // deleted before the item is chosen; then nothing opens.
    more->setEnabled(count == 1);
    QObject::connect(more, &QAction::triggered, menu, [set] {
        const QList<Snippet *> live = set.live();
        if (live.size() == 1)
            LibraryCommands::showSnippetSettings(live.constFirst());
    });
}

} // namespace

namespace SnippetContextMenuContent {

QString moveToTrashTitle()
{
    // The Trash title is quoted by CategoryPresentation, then put into the translated text.
    return text("Move to %1").arg(CategoryPresentation::quoted(title(CategoryType::Trash)));
}

QIcon caseSensitivityImage(CaseSensitivityType type)
{
    // The leading `::` calls the global function; without it, the name would resolve to this
    // function and it would call itself.
    return ::caseSensitivityImage(type);
}

QMenu *addMoveToFolderMenu(QMenu *menu, const QList<Snippet *> &snippets)
{
    const SnippetSet set(snippets);
    QMenu *move = menu->addMenu(CategoryPresentation::icon(CategoryType::Folder), text("Move to"));
    move->setObjectName(QStringLiteral("moveToFolderMenu"));
    // Filled as it opens, so that folders made or renamed meanwhile show.
    QObject::connect(move, &QMenu::aboutToShow, move, [move, set] {
        move->clear();
        move->addAction(CategoryPresentation::icon(CategoryType::AllSnippets), title(CategoryType::AllSnippets), move,
                        [set] { SnippetActions::moveToFolder(set.live(), nullptr); });
        move->addSection(text("Folder"));
        QList<Category *> folders;
        for (Category *category : PersistenceController::shared().context()->objects<Category>()) {
            // Only categories whose type attribute reads 0 are listed.
            if (category->primitiveValue(Category::typeAttribute).toLongLong() == 0)
                folders << category;
        }
        // A stable sort keeps the store's order among folders that `sortsBefore` treats as equal.
        std::stable_sort(folders.begin(), folders.end(), &Category::sortsBefore);
        for (Category *folder : folders) {
            // Held as a RecordPointer, so a folder deleted while the menu is open makes its item
            // do nothing.
            RecordPointer<Category> target = folder;
            move->addAction(CategoryPresentation::icon(CategoryType::Folder), folder->title(), move, [set, target] {
                if (target)
                    SnippetActions::moveToFolder(set.live(), target);
            });
        }
    });
    return move;
}

void addItems(QMenu *menu, const QList<Snippet *> &snippets, bool showDivider)
{
    const SnippetSet set(snippets);
    // The share action gets a callback instead of a list, so it reads the live snippets when it is
    // used.
    menu->addAction(ShareSnippetsAction::make([set] { return set.live(); }, menu));
    menu->addAction(CategoryPresentation::themeIcon(QStringLiteral("folder-new")), text("New folder from selection"),
                    menu, [set] { SnippetActions::newFolderFromSelection(set.live()); })
        ->setObjectName(QStringLiteral("newFolderFromSelectionAction"));
    addMoveToFolderMenu(menu, snippets);
    QAction *duplicate = menu->addAction(CategoryPresentation::themeIcon(QStringLiteral("edit-copy")),
                                         text("Duplicate"), menu, [set] { LibraryCommands::duplicate(set.live()); });
    duplicate->setObjectName(QStringLiteral("duplicateAction"));
    // Ctrl+D is shown beside the item and works while the menu is open.
    duplicate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    if (showDivider)
        menu->addSection(text("Settings"));
    // The size of the list as given, not the live count.
    addSettingsItems(menu, set, int(snippets.size()));
    if (showDivider)
        menu->addSeparator();
    // Whether Trash is selected is decided once, when the menu is built.
    if (trashIsSelected()) {
        menu->addAction(CategoryPresentation::icon(CategoryType::Trash), text("Delete permanently"), menu,
                        [set] { SnippetActions::deletePermanently(set.live()); })
            ->setObjectName(QStringLiteral("deletePermanentlyAction"));
    } else {
        menu->addAction(CategoryPresentation::icon(CategoryType::Trash), moveToTrashTitle(), menu,
                        [set] { SnippetActions::moveToTrash(set.live()); })
            ->setObjectName(QStringLiteral("moveToTrashAction"));
    }
}

} // namespace SnippetContextMenuContent
