#pragma once

#include "store/StoreHooks.h"

// The store's view of the main window's shared models: the navigation
// model's selections, the list's scroll target, the folder settings sheet
// and the editor's text view.
class ShellStoreNavigation final : public StoreNavigation
{
public:
    QList<Snippet *> selectedSnippets() const override;
    bool isSelected(const Snippet *snippet) const override;
    void setSelectedSnippets(const QList<Snippet *> &snippets) override;
    std::optional<CategorySelection> categorySelection() const override;
    void setCategorySelection(const CategorySelection &selection) override;
    void scrollToSnippet(Snippet *snippet) override;
    void editNewFolder(Category *folder) override;
    void focusEditor() override;
};
