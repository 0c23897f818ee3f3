#include "library/ViewOptionsMenu.h"

#include "library/CategoryPresentation.h"
#include "store/EnumCases.h"
#include "store/SettingsController.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("ViewOptionsMenu", source);
}

QAction *addToggle(QMenu *menu, const QString &title, const QString &iconName, bool checked,
                   void (SettingsController::*setter)(bool))
{
    QAction *action = menu->addAction(CategoryPresentation::themeIcon(iconName), title);
    action->setCheckable(true);
    action->setChecked(checked);
    QObject::connect(action, &QAction::toggled, menu,
                     [setter](bool on) { (SettingsController::shared().*setter)(on); });
    return action;
}

} // namespace

namespace ViewOptionsMenu {

void addItems(QMenu *menu)
{
    SettingsController &settings = SettingsController::shared();
    menu->addSection(text("Snippet List"));
    QMenu *sortation
        = menu->addMenu(CategoryPresentation::themeIcon(QStringLiteral("view-sort-descending")), text("Sortation"));
    sortation->setObjectName(QStringLiteral("sortationMenu"));
    auto *options = new QActionGroup(sortation);
    for (const SnippetSortOption option : EnumCases<SnippetSortOption>::all) {
        QAction *choice = sortation->addAction(title(option));
        choice->setCheckable(true);
        choice->setChecked(option == settings.snippetsSortOption());
        options->addAction(choice);
        QObject::connect(choice, &QAction::triggered, sortation,
                         [option] { SettingsController::shared().setSnippetsSortOption(option); });
    }
    sortation->addSeparator();
    const bool ascending = settings.ascendingSnippetSortation();
    QAction *direction
        = sortation->addAction(CategoryPresentation::themeIcon(ascending ? QStringLiteral("view-sort-ascending")
                                                                         : QStringLiteral("view-sort-descending")),
                               ascending ? text("Ascending sorting") : text("Descending sorting"));
    direction->setObjectName(QStringLiteral("sortDirectionAction"));
    QObject::connect(direction, &QAction::triggered, sortation, [] {
        SettingsController &current = SettingsController::shared();
        current.setAscendingSnippetSortation(!current.ascendingSnippetSortation());
    });

    addToggle(menu, text("Show usage count"), QStringLiteral("starred"), settings.showSnippetUseCount(),
              &SettingsController::setShowSnippetUseCount);
    addToggle(menu, text("Hide button for new abbreviation"), QStringLiteral("list-add"),
              settings.hideAbbreviationAddButton(), &SettingsController::setHideAbbreviationAddButton);

    menu->addSection(text("Snippet Editor"));
    addToggle(menu, text("Show snippet title and abbreviation below the editor"), QStringLiteral("view-list"),
              settings.showTitleAndAbbreviationBelowEditor(),
              &SettingsController::setShowTitleAndAbbreviationBelowEditor);
    QAction *nextToText = addToggle(menu, text("In preview mode show snippet text if enough space is available"),
                                    QStringLiteral("view-dual"), settings.showPreviewNextToEditorText(),
                                    &SettingsController::setShowPreviewNextToEditorText);
    nextToText->setToolTip(text("If there is not enough space, the preview may appear above the text."));
    nextToText->setEnabled(settings.showMacroReplacementPreviewInSnippetEditor());
}

} // namespace ViewOptionsMenu
