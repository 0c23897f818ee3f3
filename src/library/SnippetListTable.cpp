#include "library/SnippetListTable.h"

#include "library/CategoryPresentation.h"
#include "library/SnippetsTableModel.h"
#include "store/Snippet.h"

#include <QDrag>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace {

constexpr int kMaximumWidth = 240;
constexpr int kPadding = 6;
constexpr int kIconSize = 16;
constexpr int kSpacing = 5;
constexpr qreal kCornerRadius = 6;

} // namespace

QPixmap snippetDragImage(const QList<Snippet *> &snippets, const QPalette &palette)
{
    if (snippets.isEmpty())
        return {};
    Snippet *first = snippets.constFirst();
    QFont font;
    font.setBold(true);
    const QFontMetrics metrics(font);
    const QString others = snippets.size() > 1 ? QStringLiteral("+%1").arg(snippets.size() - 1) : QString();
    const int othersWidth = others.isEmpty() ? 0 : metrics.horizontalAdvance(others) + 2 * kSpacing;
    const int fixedWidth = 2 * kPadding + kIconSize + kSpacing + othersWidth;
    const QString title = metrics.elidedText(first->title(), Qt::ElideRight, kMaximumWidth - fixedWidth);
    const QSize size(fixedWidth + metrics.horizontalAdvance(title),
                     std::max(kIconSize, metrics.height()) + 2 * kPadding);

    const qreal scale = 2;
    QPixmap pixmap(size * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0.5, 0.5), QSizeF(size) - QSizeF(1, 1)), kCornerRadius, kCornerRadius);
    QColor fill = palette.color(QPalette::Highlight);
    fill.setAlphaF(0.85);
    painter.fillPath(outline, fill);
    painter.setPen(QPen(palette.color(QPalette::Highlight).darker(120), 1));
    painter.drawPath(outline);
    const int middle = size.height() / 2;
    CategoryPresentation::icon(first->type())
        .paint(&painter, QRect(kPadding, middle - kIconSize / 2, kIconSize, kIconSize));
    painter.setPen(palette.color(QPalette::HighlightedText));
    painter.setFont(font);
    const int textLeft = kPadding + kIconSize + kSpacing;
    painter.drawText(QRect(textLeft, 0, metrics.horizontalAdvance(title), size.height()), Qt::AlignVCenter, title);
    if (!others.isEmpty())
        painter.drawText(
            QRect(size.width() - kPadding - othersWidth + kSpacing, 0, othersWidth - kSpacing, size.height()),
            Qt::AlignVCenter, others);
    return pixmap;
}

void SnippetListTable::startDrag(Qt::DropActions supportedActions)
{
    const QModelIndexList indexes = selectionModel()->selectedRows();
    QMimeData *dragged = indexes.isEmpty() ? nullptr : model()->mimeData(indexes);
    if (!dragged)
        return;
    QList<Snippet *> snippets;
    for (const QModelIndex &index : indexes)
        if (auto *snippet = qobject_cast<Snippet *>(index.data(SnippetsTableModel::SnippetRole).value<QObject *>()))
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
