#pragma once

#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QPoint>
#include <QString>

// The picture that follows the pointer while something of the library is
// dragged: a symbol and a title (and a count such as "+2") on a small
// translucent rounded label, so that the row under the pointer stays in sight.
QPixmap dragLabelImage(const QIcon &symbol, const QString &title, const QString &count, const QPalette &palette);

// Where the label stands from the pointer: right of and below it.
inline constexpr QPoint kDragLabelOffset{14, 10};
