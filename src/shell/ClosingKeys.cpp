/*
 * Adds Escape and Ctrl+W shortcuts to the window, each closing it, and makes them the window's
 * children.
 */
#include "shell/ClosingKeys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

void closeWithKeys(QWidget *window)
{
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto *closing = new QShortcut(key, window);
        QObject::connect(closing, &QShortcut::activated, window, &QWidget::close);
    }
}
