#include "widgets/SnippetTypeIcon.h"

#include "store/SnippetTextAttributes.h"
#include "widgets/ReadableIcon.h"

namespace SnippetTypeIcon {

QIcon of(SnippetType type)
{
    QIcon found = ReadableIcon::fromTheme(symbolName(type));
    // Themes without a hint icon still show smart snippets with one of their own.
    if (found.isNull() && type == SnippetType::smart)
        found = ReadableIcon::fromTheme(QStringLiteral("applications-science"));
    if (found.isNull() && type == SnippetType::smart)
        found = ReadableIcon::fromTheme(QStringLiteral("dialog-information"));
    return found;
}

} // namespace SnippetTypeIcon
