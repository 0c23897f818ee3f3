/*
 * Serves a scrolling touch strip of snippet titles from a list the item holds by value from its
 * creation. The strip asks for the count, titles and sizes by index, and a touched index is passed
 * to the delegate if one is set.
 */
#include "shell/statusbar/HSSnippetScrubberBarItem.h"

#include <QFontMetricsF>
#include <QGuiApplication>

HSSnippetScrubberBarItem::HSSnippetScrubberBarItem(const QString &identifier,
                                                   std::optional<QList<SnippetRecord>> snippets)
    : TouchBarScrubberItem(identifier)
    , m_snippets(std::move(snippets))
{
}

TouchBarScrubberItem::Layout HSSnippetScrubberBarItem::layout() const
{
    Layout layout;
    layout.itemSpacing = 1;
    layout.freeScrolling = true;
    layout.roundedSelectionBackground = true;
    layout.showsArrowButtons = false;
    layout.floatsSelectionViews = false;
    layout.centersItems = true;
    layout.showsAdditionalContentIndicators = true;
    return layout;
}

int HSSnippetScrubberBarItem::numberOfItems() const
{
    // No list at all counts as zero items.
    return m_snippets ? int(m_snippets->size()) : 0;
}

std::optional<QString> HSSnippetScrubberBarItem::itemTitle(int index) const
{
    // A missing list or an out-of-range index gives no title instead of failing.
    if (!m_snippets || index < 0 || index >= m_snippets->size())
        return std::nullopt;
    const QString &title = m_snippets->at(index).title;
    // A record without a title has a null string; an empty title is still a title.
    if (title.isNull())
        return std::nullopt;
    return title;
}

QSizeF HSSnippetScrubberBarItem::itemSize(int index) const
{
    const std::optional<QString> title = itemTitle(index);
    if (!title)
        return {0, 0};
    QFont font = QGuiApplication::font();
    font.setPointSizeF(fontPointSize);
    // For example, a title 84 points wide in the 15-point font gives a 100 × 30 cell, and a
    // missing title gives 0 × 0.
    return {QFontMetricsF(font).horizontalAdvance(*title) + 16, 30};
}

void HSSnippetScrubberBarItem::selectItem(int index)
{
    // The index is passed on unchecked, and without a delegate the touch is dropped.
    if (m_delegate)
        m_delegate->useSnippetAtIndex(index);
}
