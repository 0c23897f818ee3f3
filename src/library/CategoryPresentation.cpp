/*
 * Maps sidebar category types to their icons, help tips and quoted names. Icons come from the
 * desktop theme through ReadableIcon, except for the snippet-type categories, which reuse the
 * icons of their snippet types. Tips are translated in the CategoryType context.
 */
#include "library/CategoryPresentation.h"

#include "store/SnippetTextAttributes.h"
#include "widgets/ReadableIcon.h"
#include "widgets/SnippetTypeIcon.h"

#include <QCoreApplication>
#include <QLocale>

namespace CategoryPresentation {

QIcon themeIcon(const QString &name)
{
    return ReadableIcon::fromTheme(name);
}

QIcon icon(SnippetType type)
{
    return SnippetTypeIcon::of(type);
}

QIcon icon(CategoryType type)
{
    switch (type) {
    case CategoryType::AllSnippets:
        return themeIcon(QStringLiteral("view-list"));
    case CategoryType::Examples:
        return themeIcon(QStringLiteral("accessories-dictionary"));
    case CategoryType::Macros:
        return themeIcon(QStringLiteral("system-run"));
    case CategoryType::Popular:
        return themeIcon(QStringLiteral("starred"));
    case CategoryType::PlainText:
        // Type categories reuse the snippet type's icon, so the sidebar row matches the list's
        // type icons.
        return icon(SnippetType::plainText);
    case CategoryType::Formatted:
        return icon(SnippetType::formatted);
    case CategoryType::Image:
        return icon(SnippetType::image);
    case CategoryType::Code:
        return icon(SnippetType::code);
    case CategoryType::Smart:
        return icon(SnippetType::smart);
    case CategoryType::Folder:
        return themeIcon(QStringLiteral("folder"));
    case CategoryType::Trash:
        return themeIcon(QStringLiteral("user-trash"));
    }
    // Reached only by a value outside the listed cases, and gives a null icon.
    return {};
}

QString quoted(const QString &name)
{
    // Uses the quotation marks of the default locale, so an English locale gives “Work” for Work.
    return QLocale().quoteString(name);
}

Tip tip(CategoryType type)
{
    // Each text is translated when tip runs, so it follows the language in effect at that moment.
    const auto text = [](const char *source) { return QCoreApplication::translate("CategoryType", source); };
    const QString aboutCategory = text("About this category");
    switch (type) {
    case CategoryType::Examples:
        return {aboutCategory,
                text("This section displays some example snippets to help you get started with the "
                     "app's different features.")};
    case CategoryType::Popular:
        return {aboutCategory,
                text("Zorvan Scrivel counts how often you use a snippet. The most used snippets are listed here.")};
    case CategoryType::Folder:
        return {text("About Folders"),
                text("Use folders to organize snippets into similar groups. You can assign "
                     "keyboard shortcuts to open specific folders for quick access.")};
    case CategoryType::PlainText:
        // Type categories share the help text of their snippet type.
        return {aboutCategory, helpText(SnippetType::plainText)};
    case CategoryType::Formatted:
        return {aboutCategory, helpText(SnippetType::formatted)};
    case CategoryType::Image:
        return {aboutCategory, helpText(SnippetType::image)};
    case CategoryType::Code:
        return {aboutCategory, helpText(SnippetType::code)};
    case CategoryType::Smart:
        return {aboutCategory, helpText(SnippetType::smart)};
    // All Snippets, Macros, Trash and any other unlisted type get a default-constructed Tip.
    default:
        return {};
    }
}

} // namespace CategoryPresentation
