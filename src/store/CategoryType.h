#pragma once

#include "store/EnumCases.h"

#include <QString>

// The built-in categories of the sidebar with their stored codes; a folder
// record stores its code in "type".
enum class CategoryType {
    AllSnippets = -10,
    Examples = -11,
    Macros = -9,
    Popular = -8,
    PlainText = -7,
    Formatted = -6,
    Image = -5,
    Code = -4,
    Smart = -3,
    Folder = 0,
    Trash = 100,
};
template <> struct EnumCases<CategoryType> {
    static constexpr std::array all{CategoryType::AllSnippets, CategoryType::Examples,  CategoryType::Macros,
                                    CategoryType::Popular,     CategoryType::PlainText, CategoryType::Formatted,
                                    CategoryType::Image,       CategoryType::Code,      CategoryType::Smart,
                                    CategoryType::Folder,      CategoryType::Trash};
};

// "All Snippets", "Examples", "Labeled Macros", ...
QString title(CategoryType type);
// The case's name as printed: "AllSnippets", "Trash", ...
QString caseName(CategoryType type);
