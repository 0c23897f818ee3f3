#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// A strip of touch controls above the keyboard, as some laptops have. The
// application describes its bars through these classes; a host shows them
// where such hardware exists.

class TouchBarItem
{
public:
    explicit TouchBarItem(QString identifier)
        : m_identifier(std::move(identifier))
    {
    }
    virtual ~TouchBarItem() = default;
    QString identifier() const { return m_identifier; }

private:
    QString m_identifier;
};

// A horizontally scrolling row of items, one of which can be touched.
class TouchBarScrubberItem : public TouchBarItem
{
public:
    using TouchBarItem::TouchBarItem;

    struct Layout {
        double itemSpacing = 0;
        bool freeScrolling = false;
        bool roundedSelectionBackground = false;
        bool showsArrowButtons = false;
        bool floatsSelectionViews = false;
        bool centersItems = false;
        bool showsAdditionalContentIndicators = false;
    };

    virtual Layout layout() const = 0;
    virtual int numberOfItems() const = 0;
    // The item's text; none for an item without one (drawn empty).
    virtual std::optional<QString> itemTitle(int index) const = 0;
    virtual QSizeF itemSize(int index) const = 0;
    virtual void selectItem(int index) = 0;
};

class TouchBarDelegate
{
public:
    virtual ~TouchBarDelegate() = default;
    virtual std::unique_ptr<TouchBarItem> makeItem(const QString &identifier) = 0;
};

struct TouchBar {
    TouchBarDelegate *delegate = nullptr;
    QStringList defaultItemIdentifiers;
};

// A view that offers a bar while it is in the focused window.
class TouchBarProvider
{
public:
    virtual ~TouchBarProvider() = default;
    virtual TouchBar makeTouchBar() = 0;
};

// Shows the bar of the provider in focus. The host asks `makeTouchBar` when
// it needs a bar and again after `invalidateTouchBar`.
class TouchBarHost
{
public:
    virtual ~TouchBarHost() = default;
    virtual void setProvider(TouchBarProvider *provider) = 0;
    virtual void invalidateTouchBar(TouchBarProvider *provider) = 0;
};
