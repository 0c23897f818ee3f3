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
