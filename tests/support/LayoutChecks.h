#pragma once

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

// What a user sees wrong in a window's layout, as test failures: a control
// or a text outside the window or cut off by its parent, a wrapped text with
// fewer lines than it needs, two texts drawn over each other, a one-line
// text shorter than it is.
inline void expectNothingClipped(QWidget *window, const char *what)
{
    const QRect inside = window->rect();
    QList<QLabel *> texts;
    for (QWidget *child : window->findChildren<QWidget *>()) {
        if (!child->isVisibleTo(window) || child->isWindow())
            continue;
        auto *label = qobject_cast<QLabel *>(child);
        if (!label && !qobject_cast<QAbstractButton *>(child))
            continue;
        const QRect shown(child->mapTo(window, QPoint(0, 0)), child->size());
        const QString name = child->objectName().isEmpty() ? QString::fromLatin1(child->metaObject()->className())
                                                           : child->objectName();
        const QString text = label ? label->text() : static_cast<QAbstractButton *>(child)->text();
        EXPECT_TRUE(inside.contains(shown))
            << what << ": " << name.toStdString() << " \"" << text.toStdString() << "\" at " << shown.x() << ","
            << shown.y() << " " << shown.width() << "x" << shown.height() << " is not inside the window "
            << inside.width() << "x" << inside.height();
        if (QWidget *parent = child->parentWidget(); parent && parent != window) {
            EXPECT_TRUE(parent->rect().contains(child->geometry()))
                << what << ": " << name.toStdString() << " \"" << text.toStdString() << "\" is cut off by its parent";
        }
        if (!label || label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        if (label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << what << ": \"" << text.toStdString() << "\" lacks lines";
        } else {
            EXPECT_GE(label->width(), label->minimumSizeHint().width())
                << what << ": \"" << text.toStdString() << "\" is cut short";
        }
        texts << label;
    }
    for (int first = 0; first < texts.size(); ++first) {
        for (int second = first + 1; second < texts.size(); ++second) {
            const QRect a(texts[first]->mapTo(window, QPoint(0, 0)), texts[first]->size());
            const QRect b(texts[second]->mapTo(window, QPoint(0, 0)), texts[second]->size());
            if (texts[first]->isAncestorOf(texts[second]) || texts[second]->isAncestorOf(texts[first]))
                continue;
            EXPECT_FALSE(a.intersects(b)) << what << ": \"" << texts[first]->text().toStdString() << "\" and \""
                                          << texts[second]->text().toStdString() << "\" overlap";
        }
    }
}

// A picture of the window for a person to look at, written only when
// ZS_SCREENSHOT_DIR names a folder.
inline void saveScreenshot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("ZS_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window->grab().save(QStringLiteral("%1/%2.png").arg(folder, name));
}
