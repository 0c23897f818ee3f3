#pragma once

#include "store/CategoryType.h"
#include "store/RecordPointer.h"

#include <QList>
#include <QUrl>

#include <functional>

class Category;
class QMimeData;

// The drop handler of a sidebar row and of the snippet list: snippets
// dragged from the list (their object URIs) are moved onto the target, and
// files from a file manager are imported there. Only All Snippets, a folder
// and the trash take drops; snippets are refused by the folder they are
// listed from. `isTargeted` hears whether the hovering drop would be taken.
class CategoryDropDelegate
{
public:
    using TargetedChanged = std::function<void(bool)>;

    CategoryDropDelegate(TargetedChanged isTargeted, Category *category, CategoryType categoryType);

    Category *category() const { return m_category; }
    CategoryType categoryType() const { return m_categoryType; }
    bool shouldImport() const { return m_shouldImport; }

    // Whether this target takes drops at all.
    bool validateDrop() const;
    void dropEntered(const QMimeData &drop);
    // Move for snippets, copy for files, ignore when refused.
    Qt::DropAction dropUpdated(const QMimeData &drop) const;
    void dropExited();
    // True when the drop was taken; dropped files are imported with the next
    // turn of the event loop, so that the dragging program is not kept waiting.
    bool performDrop(const QMimeData &drop);

    void importDroppedFiles(const QList<QUrl> &files);
    void moveDroppedSnippet(const QString &uri);

    // Whether the drop carries snippets or files.
    static bool holdsSnippets(const QMimeData &drop);
    static bool holdsFiles(const QMimeData &drop);

private:
    void setTargeted(bool targeted);

    TargetedChanged m_isTargeted;
    bool m_shouldImport = true;
    RecordPointer<Category> m_category;
    CategoryType m_categoryType;
};
