/*
 * Names what the main window shows: a folder, held through a RecordPointer, or a built-in
 * category. Two selections are equal only when both the pointed-to folder and the type match.
 */
#pragma once

#include "store/Category.h"
#include "store/CategoryType.h"
#include "store/RecordPointer.h"

// The main window's selection: one folder or one built-in category.
struct CategorySelection {
    RecordPointer<Category> folder; // set for a folder
    CategoryType type = CategoryType::AllSnippets;

    static CategorySelection ofFolder(Category *category)
    {
        CategorySelection selection;
        selection.folder = category;
        selection.type = CategoryType::Folder;
        return selection;
    }
    static CategorySelection ofType(CategoryType categoryType)
    {
        CategorySelection selection;
        selection.type = categoryType;
        return selection;
    }
    // This tests the pointer, not the type, so a selection made by ofType(CategoryType::Folder) is
    // not a folder.
    bool isFolder() const { return !folder.isNull(); }
    bool operator==(const CategorySelection &other) const
    {
        return folder.data() == other.folder.data() && type == other.type;
    }
};
