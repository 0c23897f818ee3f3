/*
 * Fills a given menu with the view options of the snippet list and the snippet editor, each item
 * bound to one stored setting of the shared SettingsController. Every item shows its setting at
 * once and again after each settingChanged signal through follow, while its triggered signal
 * writes the user's choice back. The sortation submenu holds one exclusive choice per
 * SnippetSortOption case plus a single item that flips the direction.
 */
#include "library/ViewOptionsMenu.h"

#include "library/CategoryPresentation.h"
#include "store/EnumCases.h"
#include "store/SettingsController.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

#include <functional>

namespace {

// Looks the source text up under the "ViewOptionsMenu" translation context.
QString text(const char *source)
{
    return QCoreApplication::translate("ViewOptionsMenu", source);
}

// Shows the stored settings now and after every change, wherever it was made
// (another menu, a window, the suite's file): a menu built once stays true.
void follow(QAction *item, const std::function<void()> &update)
{
    // Run at once so the item is right before any change; the connection has the item as context,
    // so it ends when the item is destroyed, and it reacts to every setting key, not just this
    // item's.
    update();
    QObject::connect(&SettingsController::shared(), &SettingsController::settingChanged, item,
                     [update](const QString &) { update(); });
}

QAction *addToggle(QMenu *menu, const QString &title, const QString &iconName,
                   bool (SettingsController::*getter)() const, void (SettingsController::*setter)(bool))
{
    QAction *action = menu->addAction(CategoryPresentation::themeIcon(iconName), title);
    action->setCheckable(true);
    // Styles draw a checked item with an icon as a faint frame around it: without, it gets its check mark.
    action->setIconVisibleInMenu(false);
    // The getter is read through the member pointer on each update, so the check mark always
    // mirrors the stored value.
    follow(action, [action, getter] { action->setChecked((SettingsController::shared().*getter)()); });
    // triggered, not toggled: following the setting must not write it back.
    QObject::connect(action, &QAction::triggered, menu,
                     [setter](bool on) { (SettingsController::shared().*setter)(on); });
    return action;
}

} // namespace

namespace ViewOptionsMenu {

void addItems(QMenu *menu)
{
    menu->addSection(text("Snippet List"));
    QMenu *sortation
        = menu->addMenu(CategoryPresentation::themeIcon(QStringLiteral("view-sort-descending")), text("Sortation"));
    sortation->setObjectName(QStringLiteral("sortationMenu"));
    // The group makes the sort choices mutually exclusive and, parented to the submenu, goes with
    // it.
    auto *options = new QActionGroup(sortation);
    for (const SnippetSortOption option : EnumCases<SnippetSortOption>::all) {
        QAction *choice = sortation->addAction(title(option));
        choice->setCheckable(true);
        // Checks a choice only when its option equals the stored one, so exactly the stored option
        // shows checked.
        follow(choice,
               [choice, option] { choice->setChecked(option == SettingsController::shared().snippetsSortOption()); });
        options->addAction(choice);
        QObject::connect(choice, &QAction::triggered, sortation,
                         [option] { SettingsController::shared().setSnippetsSortOption(option); });
    }
    sortation->addSeparator();
    // Left without text here because follow sets its icon and text right away from the stored
    // direction.
    QAction *direction = sortation->addAction(QString());
    direction->setObjectName(QStringLiteral("sortDirectionAction"));
    follow(direction, [direction] {
        const bool ascending = SettingsController::shared().ascendingSnippetSortation();
        direction->setIcon(CategoryPresentation::themeIcon(ascending ? QStringLiteral("view-sort-ascending")
                                                                     : QStringLiteral("view-sort-descending")));
        direction->setText(ascending ? text("Ascending sorting") : text("Descending sorting"));
    });
    // Only flips the stored direction; the follow above then redraws the icon and text.
    QObject::connect(direction, &QAction::triggered, sortation, [] {
        SettingsController &current = SettingsController::shared();
        current.setAscendingSnippetSortation(!current.ascendingSnippetSortation());
    });

    addToggle(menu, text("Show usage count"), QStringLiteral("starred"), &SettingsController::showSnippetUseCount,
              &SettingsController::setShowSnippetUseCount);
    addToggle(menu, text("Hide button for new abbreviation"), QStringLiteral("list-add"),
              &SettingsController::hideAbbreviationAddButton, &SettingsController::setHideAbbreviationAddButton);

    menu->addSection(text("Snippet Editor"));
    addToggle(menu, text("Show snippet title and abbreviation below the editor"), QStringLiteral("view-list"),
              &SettingsController::showTitleAndAbbreviationBelowEditor,
              &SettingsController::setShowTitleAndAbbreviationBelowEditor);
    QAction *nextToText = addToggle(menu, text("In preview mode show snippet text if enough space is available"),
                                    QStringLiteral("view-dual"), &SettingsController::showPreviewNextToEditorText,
                                    &SettingsController::setShowPreviewNextToEditorText);
    nextToText->setToolTip(text("If there is not enough space, the preview may appear above the text."));
    // A second follow on the same item: the toggle still tracks its own setting, and this one
    // enables it only while the macro replacement preview is shown in the editor.
    follow(nextToText, [nextToText] {
        nextToText->setEnabled(SettingsController::shared().showMacroReplacementPreviewInSnippetEditor());
    });
}

} // namespace ViewOptionsMenu
