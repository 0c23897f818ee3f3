/*
 * Turns a CategoryType into the two strings the rest of the program uses: a translated sidebar
 * title, and the enumerator's own name for printing.
 */
#include "store/CategoryType.h"

#include <QCoreApplication>

QString title(CategoryType type)
{
    const char *text = "";
    switch (type) {
    case CategoryType::AllSnippets:
        text = "All Snippets";
        break;
    case CategoryType::Examples:
        text = "Examples";
        break;
    case CategoryType::Macros:
        text = "Labeled Macros";
        break;
    case CategoryType::Popular:
        text = "Most Popular";
        break;
    case CategoryType::PlainText:
        text = "Plain Text";
        break;
    case CategoryType::Formatted:
        text = "Formatted Text";
        break;
    case CategoryType::Image:
        text = "Images";
        break;
    case CategoryType::Code:
        text = "Code";
        break;
    case CategoryType::Smart:
        text = "Smart";
        break;
    case CategoryType::Folder:
        text = "Folder";
        break;
    case CategoryType::Trash:
        text = "Trash";
        break;
    }
    // Translation runs under the "CategoryType" context, so the English texts above are the source
    // texts a translation must match; Macros, for one, is looked up as "Labeled Macros", not as
    // its case name.
    return QCoreApplication::translate("CategoryType", text);
}

// Unlike title, this is never translated, so the result stays the same in every language.
QString caseName(CategoryType type)
{
    switch (type) {
    case CategoryType::AllSnippets:
        return QStringLiteral("AllSnippets");
    case CategoryType::Examples:
        return QStringLiteral("Examples");
    case CategoryType::Macros:
        return QStringLiteral("Macros");
    case CategoryType::Popular:
        return QStringLiteral("Popular");
    case CategoryType::PlainText:
        return QStringLiteral("PlainText");
    case CategoryType::Formatted:
        return QStringLiteral("Formatted");
    case CategoryType::Image:
        return QStringLiteral("Image");
    case CategoryType::Code:
        return QStringLiteral("Code");
    case CategoryType::Smart:
        return QStringLiteral("Smart");
    case CategoryType::Folder:
        return QStringLiteral("Folder");
    case CategoryType::Trash:
        return QStringLiteral("Trash");
    }
    // Reached only by a value that names no enumerator, which then gives an empty string rather
    // than a guessed name.
    return {};
}
