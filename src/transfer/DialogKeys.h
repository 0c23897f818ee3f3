#pragma once

#include <QKeyEvent>

// Return confirms and Escape cancels in the import windows, as in a dialog;
// answers whether the key was one of them.
template <typename Confirm, typename Cancel>
bool handleDialogKey(const QKeyEvent &event, Confirm confirm, Cancel cancel)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        confirm();
        return true;
    case Qt::Key_Escape:
        cancel();
        return true;
    default:
        return false;
    }
}
