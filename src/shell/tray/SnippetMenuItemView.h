#pragma once

#include "store/SnippetType.h"

#include <QIcon>
#include <QImage>
#include <QString>

#include <optional>

// The picture of one snippet entry of the tray menu: the type symbol, the
// title, the abbreviation as a badge at the trailing edge and, for the most
// used snippets, the use count and a folder line. Made once per entry; its
// colours are fixed when it is made.
struct SnippetMenuItemView {
    // Draw for a dark menu (white ink) rather than a light one (black ink).
    bool isDark = false;
    QString title;
    SnippetType type = SnippetType::plainText;
    // Empty or none: no badge.
    std::optional<QString> abbreviation;
    // None: no count.
    std::optional<qint32> useCount;
    // None: no folder line.
    std::optional<QString> categoryName;

    static constexpr int width = 300;

    // Logical size: 300 points wide, as tall as the content.
    QSize size() const;
    // The picture at `scale` device pixels per point; 2 keeps it sharp on
    // high-resolution screens.
    QImage render(qreal scale = 2.0) const;
};

// The desktop icon of a snippet type (the entry's and the recorder's symbol).
QIcon snippetTypeIcon(SnippetType type);
