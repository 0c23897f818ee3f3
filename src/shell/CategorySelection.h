#pragma once

#include "store/CategoryType.h"

class HSCategory;

// The main window's sidebar selection: one folder or one built-in category.
// Two selections are equal when they are the same folder record or the same
// built-in category.
struct CategorySelection {
    static CategorySelection folder(HSCategory *category) { return {category, CategoryType::Folder}; }
    static CategorySelection type(CategoryType type) { return {nullptr, type}; }

    bool isFolder() const { return category != nullptr; }
    // The category type: Folder for a folder.
    CategoryType categoryType() const { return isFolder() ? CategoryType::Folder : builtIn; }

    bool operator==(const CategorySelection &other) const
    {
        if (isFolder() || other.isFolder())
            return category == other.category;
        return builtIn == other.builtIn;
    }

    HSCategory *category = nullptr;
    CategoryType builtIn = CategoryType::AllSnippets;
};
