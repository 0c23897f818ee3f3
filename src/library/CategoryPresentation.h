#pragma once

#include "store/CategoryType.h"
#include "store/SnippetType.h"

#include <QIcon>
#include <QString>

// How the main window shows categories: the icon of each built-in category
// and snippet type, and names quoted as the user's language quotes them.
namespace CategoryPresentation {
// The icon of a theme name, or of its symbolic variant.
QIcon themeIcon(const QString &name);
QIcon icon(CategoryType type);
QIcon icon(SnippetType type);
// `name` between the locale's quotation marks.
QString quoted(const QString &name);
// The tip shown under a category's list; empty title when it has none.
struct Tip {
    QString title;
    QString message;
};
Tip tip(CategoryType type);
} // namespace CategoryPresentation
