/*
 * Draws menu entries that carry a pixmap as that pixmap inside the desktop style's entry frame,
 * and batches size changes of an open menu. TrayMenu keeps each entry's pixmap as a dynamic
 * property of its action; initStyleOption records the entry last styled and clears its text and
 * icon. PictureEntryStyle then reads that recorded entry while measuring and drawing, so it
 * depends on initStyleOption running just before each entry is measured or drawn. HeldLayout
 * counts nested holds; while any is alive on a visible menu, sizeHint returns the current size,
 * and the last one to go resizes the menu once.
 */
#include "shell/tray/TrayMenu.h"

#include <QAction>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

constexpr auto pictureProperty = "zsEntryPicture";
constexpr int pictureMargin = 8;

// Measures and draws picture entries; everything else is the desktop style's.
class PictureEntryStyle final : public QProxyStyle
{
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        // Reads the entry recorded by the most recent initStyleOption call.
        const QPixmap shown = pictureFor(type == CT_MenuItem, widget);
        if (shown.isNull())
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        // The base measures empty contents for its frame height; width is the picture plus both
        // margins, e.g. a 200×24 picture gives 216 wide, height max(base, 24).
        const QSize base = QProxyStyle::sizeFromContents(type, option, QSize(0, 0), widget);
        // A pixmap of 400×48 device pixels at ratio 2 counts as 200×24 here.
        const QSize logical = shown.deviceIndependentSize().toSize();
        return {logical.width() + 2 * pictureMargin, std::max(base.height(), logical.height())};
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const QPixmap shown = pictureFor(element == CE_MenuItem, widget);
        // The style draws frame and highlight first; the picture goes on top.
        QProxyStyle::drawControl(element, option, painter, widget);
        if (shown.isNull())
            return;
        const QSize logical = shown.deviceIndependentSize().toSize();
        const QRect area = option->rect;
        painter->save();
        if (!(option->state & State_Enabled))
            painter->setOpacity(0.45);
        painter->drawPixmap(QPoint(area.left() + pictureMargin, area.top() + (area.height() - logical.height()) / 2),
                            shown);
        painter->restore();
    }

private:
    static QPixmap pictureFor(bool menuItem, const QWidget *widget)
    {
        const auto *menu = qobject_cast<const TrayMenu *>(widget);
        // Any element other than a menu item, or another widget, gets a null pixmap and plain
        // style behaviour.
        return menuItem && menu ? TrayMenu::picture(menu->styledEntry()) : QPixmap();
    }
};

} // namespace

TrayMenu::TrayMenu(QWidget *parent)
    : TrayMenu(QString(), parent)
{
}

TrayMenu::TrayMenu(const QString &title, QWidget *parent)
    : QMenu(title, parent)
{
    auto *style = new PictureEntryStyle;
    // Parented to the menu so that it is deleted with it.
    style->setParent(this);
    setStyle(style);
}

TrayMenu::~TrayMenu() = default;

void TrayMenu::setPicture(QAction *entry, const QPixmap &picture)
{
    if (entry)
        entry->setProperty(pictureProperty, picture);
}

QPixmap TrayMenu::picture(const QAction *entry)
{
    return entry ? entry->property(pictureProperty).value<QPixmap>() : QPixmap();
}

TrayMenu::HeldLayout::HeldLayout(TrayMenu &menu)
    : m_menu(menu)
{
    ++m_menu.m_layoutHolds;
}

TrayMenu::HeldLayout::~HeldLayout()
{
    // Only the last hold ending on a visible menu measures again; nested holds just count down.
    if (--m_menu.m_layoutHolds > 0 || !m_menu.isVisible())
        return;
    // With the count at zero, sizeHint now falls through to QMenu's full measurement.
    m_menu.resize(m_menu.sizeHint());
    m_menu.update();
}

QSize TrayMenu::sizeHint() const
{
    // An open menu measures itself at each change of its entries: held, it
    // keeps its size until the changes are done.
    if (m_layoutHolds > 0 && isVisible())
        return size();
    return QMenu::sizeHint();
}

void TrayMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenu::initStyleOption(option, action);
    // Kept in a mutable member because this const override is the only hook before the style
    // measures or draws the entry.
    m_styledEntry = action;
    if (!picture(action).isNull()) {
        // The picture shows title, abbreviation and symbol itself.
        option->text.clear();
        option->icon = QIcon();
    }
}
