/*
 * Implements the store's navigation interface by forwarding to the shared NavigationModel,
 * SheetsModel and WindowsAndViewsManager. The snippet selection is held there as a set and
 * converted to and from a list here. List order is therefore the set's iteration order, and
 * duplicate snippets collapse into one.
 */
#include "shell/ShellStoreNavigation.h"

#include "shell/NavigationModel.h"
#include "shell/SheetsModel.h"
#include "shell/WindowsAndViewsManager.h"

#include <QSet>
#include <QTextEdit>

QList<Snippet *> ShellStoreNavigation::selectedSnippets() const
{
    const QSet<Snippet *> &selected = NavigationModel::shared().selectedSnippets();
    return {selected.cbegin(), selected.cend()};
}

bool ShellStoreNavigation::isSelected(const Snippet *snippet) const
{
    // The set holds non-const pointers, so const is cast away only to look the snippet up.
    return NavigationModel::shared().selectedSnippets().contains(const_cast<Snippet *>(snippet));
}

void ShellStoreNavigation::setSelectedSnippets(const QList<Snippet *> &snippets)
{
    NavigationModel::shared().setSelectedSnippets({snippets.cbegin(), snippets.cend()});
}

std::optional<CategorySelection> ShellStoreNavigation::categorySelection() const
{
    return NavigationModel::shared().categorySelection();
}

void ShellStoreNavigation::setCategorySelection(const CategorySelection &selection)
{
    NavigationModel::shared().setCategorySelection(selection);
}

void ShellStoreNavigation::scrollToSnippet(Snippet *snippet)
{
    NavigationModel::shared().scrollToSnippet(snippet);
}

void ShellStoreNavigation::editNewFolder(Category *folder)
{
    SheetsModel &sheets = SheetsModel::shared();
    // The new-folder flag is set before the folder, so anything reacting to
    // categoryBeingEditedChanged already sees the folder as new.
    sheets.setCategoryBeingEditedIsNew(true);
    sheets.setCategoryBeingEdited(folder);
}

void ShellStoreNavigation::focusEditor()
{
    // Only a shown editor takes the focus; building the view here would open nothing.
    const QWidget *editorWindow = WindowsAndViewsManager::shared().editorWindow();
    if (editorWindow && editorWindow->isVisible())
        WindowsAndViewsManager::shared().snippetEditorTextView()->setFocus();
}
