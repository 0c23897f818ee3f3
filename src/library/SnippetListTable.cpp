#include "library/SnippetListTable.h"

#include "library/CategoryPresentation.h"
#include "library/DragLabelImage.h"
#include "library/SnippetsTableModel.h"
#include "store/Snippet.h"

#include <QDrag>
#include <QScrollBar>

QPixmap snippetDragImage(const QList<Snippet *> &snippets, const QPalette &palette)
{
    if (snippets.isEmpty())
        return {};
    Snippet *first = snippets.constFirst();
    const QString others = snippets.size() > 1 ? QStringLiteral("+%1").arg(snippets.size() - 1) : QString();
    return dragLabelImage(CategoryPresentation::icon(first->type()), first->title(), others, palette);
}

void SnippetListTable::startDrag(Qt::DropActions supportedActions)
{
    const QModelIndexList indexes = selectionModel()->selectedRows();
    QMimeData *dragged = indexes.isEmpty() ? nullptr : model()->mimeData(indexes);
    if (!dragged)
        return;
    QList<Snippet *> snippets;
    for (const QModelIndex &index : indexes)
        if (auto *snippet = recordCast<Snippet>(index.data(SnippetsTableModel::SnippetRole).value<ManagedObject *>()))
            snippets << snippet;
    auto *drag = new QDrag(this);
    drag->setMimeData(dragged);
    drag->setPixmap(snippetDragImage(snippets, palette()));
    // A negative hot spot puts the picture beside the pointer, off the drop target.
    drag->setHotSpot(-kDragImageOffset);
    drag->exec(supportedActions, defaultDropAction());
}

void SnippetListTable::paintEvent(QPaintEvent *event)
{
    // Rows that arrived since the last layout (a slice of an import) are laid
    // out before the list is drawn: until then it would be drawn empty.
    executeDelayedItemsLayout();
    QListView::paintEvent(event);
}

void SnippetListTable::rowsInserted(const QModelIndex &parent, int start, int end)
{
    // The scroll bar keeps its value until the rows are laid out again: the
    // runs of one change all count from it, without a layout each.
    const int scroll = m_keptScroll.value_or(verticalScrollBar()->value());
    const int rowStep = verticalScrollMode() == ScrollPerItem ? 1 : sizeHintForRow(start) + spacing();
    if (scroll > 0 && rowStep > 0 && start <= scroll / rowStep)
        m_keptScroll = scroll + (end - start + 1) * rowStep;
    QListView::rowsInserted(parent, start, end);
}

void SnippetListTable::updateGeometries()
{
    QListView::updateGeometries();
    if (const std::optional<int> scroll = std::exchange(m_keptScroll, std::nullopt))
        verticalScrollBar()->setValue(*scroll);
}
