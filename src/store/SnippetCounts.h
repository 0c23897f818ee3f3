#pragma once

#include <QHash>

#include <array>

class ManagedObject;

// How many live snippets each built-in category and each folder holds, kept
// as the records change, so that a count never walks the whole collection:
// each snippet is filed under one place, the trash or its stored type code,
// and a live one under its folder.
class SnippetCounts
{
public:
    // The places a snippet is counted under, besides its type codes 0 to 8.
    static constexpr int kOtherType = 9; // counted in All Snippets only
    static constexpr int kTrash = 10;
    static constexpr int kNotCounted = -1;

    // The snippet, counted under `previous` until now, is now counted under
    // `place` (kNotCounted: nowhere), and, outside the trash, in `folder`
    // (null: none). Each snippet keeps its own place, so that tens of
    // thousands of them need no table here.
    void update(const ManagedObject *snippet, int previous, int place, const ManagedObject *folder);

    // Snippets outside the trash.
    int live() const;
    int trashed() const { return m_counts[kTrash]; }
    int ofTypeCode(int code) const { return code >= 0 && code <= 8 ? m_counts[size_t(code)] : 0; }
    // Live snippets in the folder.
    int inFolder(const ManagedObject *folder) const { return m_inFolder.value(folder); }

private:
    std::array<int, 11> m_counts{};
    QHash<const ManagedObject *, const ManagedObject *> m_folderOf;
    QHash<const ManagedObject *, int> m_inFolder;
};
