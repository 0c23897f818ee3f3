#pragma once

#include "platform/TouchBar.h"
#include "shell/statusbar/SnippetMenuSearch.h"

#include <QList>

#include <memory>

// Who acts when a title on the strip is touched.
class HSSnippetScrubberBarItemDelegate
{
public:
    virtual ~HSSnippetScrubberBarItemDelegate() = default;
    virtual void useSnippetAtIndex(qsizetype index) = 0;
};

// The touch strip of the snippet menu's search results: one title per
// result, in result order, scrolling freely.
class HSSnippetScrubberBarItem final : public TouchBarScrubberItem
{
public:
    // The identifier the strip's title views are made under.
    static constexpr auto itemViewIdentifier = "SnippetScrubberBarItemIdentifier";
    static constexpr double fontPointSize = 15;

    HSSnippetScrubberBarItem(const QString &identifier, std::optional<QList<SnippetRecord>> snippets);

    void setDelegate(HSSnippetScrubberBarItemDelegate *delegate) { m_delegate = delegate; }
    HSSnippetScrubberBarItemDelegate *delegate() const { return m_delegate; }
    const std::optional<QList<SnippetRecord>> &snippets() const { return m_snippets; }

    Layout layout() const override;
    int numberOfItems() const override;
    std::optional<QString> itemTitle(int index) const override;
    // A title's width in the 15-point system font plus 16 points, 30 high;
    // nothing for a result without a title.
    QSizeF itemSize(int index) const override;
    void selectItem(int index) override;

private:
    std::optional<QList<SnippetRecord>> m_snippets;
    HSSnippetScrubberBarItemDelegate *m_delegate = nullptr;
};
