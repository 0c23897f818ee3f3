/*
 * Lays out items that it owns and deletes on destruction. arrange both measures and places: it
 * breaks the visible items into lines greedily by their sizeHint widths, then puts each line
 * against its trailing edge. heightForWidth runs arrange without applying; setGeometry runs it and
 * applies. sizeHint reports every item on one line, while minimumSize asks only for the largest
 * item, so the layout may shrink until it holds one item per line.
 */
#include "fillin/FlowLayout.h"

#include <QWidget>

FlowLayout::FlowLayout(int horizontalSpacing, int verticalSpacing, QWidget *parent)
    : QLayout(parent)
    , m_horizontalSpacing(horizontalSpacing)
    , m_verticalSpacing(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    // An index out of range answers nullptr, which is what ends the destructor's loop.
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // Takes the largest width and the largest height separately, which may come from different
    // items.
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // All items on one line.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (width > 0)
            width += m_horizontalSpacing;
        width += item->sizeHint().width();
        height = qMax(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    // Right to left, each line starts at area.x(), which is the trailing edge in that direction;
    // items are still placed in list order from that point.
    const bool rightToLeft = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;

    // Break the items into lines first, then place each line at the trailing edge.
    QList<QList<QLayoutItem *>> lines(1);
    int lineWidth = 0;
    for (QLayoutItem *item : m_items) {
        // Hidden items take no room and get no geometry.
        if (item->isEmpty())
            continue;
        const int itemWidth = item->sizeHint().width();
        const int needed = lines.last().isEmpty() ? itemWidth : lineWidth + m_horizontalSpacing + itemWidth;
        // The first item of a line always stays, even when it is wider than the area, so no empty
        // line is ever opened. Example: area 100 wide, spacing 8, widths 40, 40, 30: 40, then 88,
        // then 126 > 100, so 30 starts line two.
        if (!lines.last().isEmpty() && needed > area.width()) {
            lines.append(QList<QLayoutItem *>());
            lineWidth = itemWidth;
        } else {
            lineWidth = needed;
        }
        lines.last().append(item);
    }

    int y = area.y();
    for (const auto &line : lines) {
        if (line.isEmpty())
            continue;
        int width = 0;
        int height = 0;
        for (const QLayoutItem *item : line) {
            width += item->sizeHint().width();
            height = qMax(height, item->sizeHint().height());
        }
        width += m_horizontalSpacing * int(line.size() - 1);
        if (apply) {
            // With the same numbers, left to right the first line (88 wide) starts at x = 12, so
            // its right edge meets the area's right edge.
            int x = rightToLeft ? area.x() : area.x() + area.width() - width;
            for (QLayoutItem *item : line) {
                item->setGeometry(QRect(QPoint(x, y), item->sizeHint()));
                x += item->sizeHint().width() + m_horizontalSpacing;
            }
        }
        y += height + m_verticalSpacing;
    }
    // Removes the spacing added after the last line. Example: two lines of 20 with spacing 5 leave
    // y at 50, and 45 is used. With no lines, 0 is used.
    const int used = y - area.y() - (y > area.y() ? m_verticalSpacing : 0);
    const QMargins margins = contentsMargins();
    return used + margins.top() + margins.bottom();
}
