#pragma once

#include "library/DragLabelImage.h"

#include <QListView>
#include <QPalette>
#include <QPixmap>

#include <optional>

class Snippet;

// The picture that follows the pointer while snippets are dragged: the first
// snippet's type symbol and title, with the number of the others, on a
// small translucent rounded label, so that the folder or category under the
// pointer stays in sight.
QPixmap snippetDragImage(const QList<Snippet *> &snippets, const QPalette &palette);

// The snippet list's table: its drags show the picture above beside the
// pointer instead of the rows themselves. Rows that arrive above the rows in
// view (an import, slice by slice) leave those rows where they are, unless
// the view is at the top, where the new rows show.
class SnippetListTable : public QListView
{
    Q_OBJECT

public:
    using QListView::QListView;

    // Where the picture stands from the pointer: right of and below it.
    static constexpr QPoint kDragImageOffset = kDragLabelOffset;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void paintEvent(QPaintEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void updateGeometries() override;

private:
    // The scroll position that keeps the rows in view, once the new rows are laid out.
    std::optional<int> m_keptScroll;
};
