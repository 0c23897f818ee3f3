#pragma once

#include "support/TestEnvironment.h"

#include <QApplication>
#include <QMenu>
#include <QStringList>

// The tray menu as a test sees it once it has popped up.

// The open pop-up menu, or none when none opened in time.
inline QMenu *openMenu(int timeoutMs = 3000)
{
    waitUntil([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }, timeoutMs);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Closes the menu and waits until it is gone.
inline void closeMenu(QMenu *menu)
{
    menu->close();
    waitUntil([menu] { return !menu->isVisible(); }, 2000);
}

// Presses the menu's shortcut until the menu is open and answers it, or none.
// The menu does not open again within 0.2 s of closing (the click that closed
// it must not reopen it), so a press in that time is ignored: pressing again
// waits for the menu itself rather than for a fixed time.
template <typename Press> QMenu *pressUntilMenuOpens(Press press, int timeoutMs = 3000)
{
    QMenu *menu = nullptr;
    waitUntil(
        [&] {
            press();
            menu = openMenu(100);
            return menu != nullptr;
        },
        timeoutMs);
    return menu;
}

// The visible entries of the open menu, separators and the search row left out.
inline QStringList shownEntries(QMenu *menu)
{
    QStringList entries;
    for (QAction *action : menu->actions()) {
        if (action->isVisible() && !action->isSeparator() && !action->text().isEmpty())
            entries.append(action->text());
    }
    return entries;
}
