#pragma once

class Category;

// The status item and its snippet menu, as the launch sequence, the reopen
// handler, folder shortcuts and the insertion engine use it. The window
// manager makes the one instance through its factory.
class StatusMenuController
{
public:
    virtual ~StatusMenuController() = default;

    // Adds the menu's fixed entries; called once by the launch sequence.
    virtual void setUpMenus() = 0;
    // Pops the snippet menu up at the pointer, for one folder or for all snippets.
    virtual void popUpMenu(Category *folder, bool senderIsShortcut) = 0;
    // Shows the hollow icon for a moment; callable from any thread.
    virtual void flashStatusIcon() = 0;
};
