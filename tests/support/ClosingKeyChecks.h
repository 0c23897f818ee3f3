#pragma once

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <functional>

// The keys of `keys` that leave the window open: `open` shows the window
// afresh before each key, which is pressed on the widget that has the
// keyboard in it.
inline QStringList keysThatLeaveItOpen(const std::function<QWidget *()> &open, const QList<QKeyCombination> &keys)
{
    QStringList leftOpen;
    for (const QKeyCombination key : keys) {
        QPointer<QWidget> window = open();
        if (!window)
            return {QStringLiteral("no window")};
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return {QStringLiteral("no active window")};
        QWidget *target = window->focusWidget() ? window->focusWidget() : window.data();
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
        if (!waitUntil([&window] { return !window || !window->isVisible(); }))
            leftOpen.append(QKeySequence(key).toString());
        else if (window)
            window->hide();
        // A window that deletes itself on closing is gone before the next is opened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return leftOpen;
}

// What every window of ours closes with.
inline QList<QKeyCombination> closingKeys()
{
    return {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::CTRL | Qt::Key_W)};
}
