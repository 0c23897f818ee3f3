#include "shell/tray/MenuBesideIcon.h"

#include "support/TestEnvironment.h"

namespace {

QString text(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// The menu opens on the icon's side towards the middle of the screen, never
// over the icon, and within the screen.
TEST(MenuBesideIconTest, TheMenuOpensAwayFromThePanelsEdgeAndNeverOverTheIcon)
{
    const QRect screen(0, 0, 1280, 1024);
    const QRect small(0, 0, 1024, 768);
    const QSize menu(320, 200);
    struct Case {
        const char *panel;
        QRect screen;
        QSize menu;
        QRect icon;
        QRect expected;
    };
    const QList<Case> cases{
        {"bottom, right corner", screen, menu, QRect(1256, 1000, 24, 24), QRect(960, 800, 320, 200)},
        {"bottom, left corner", screen, menu, QRect(0, 1000, 24, 24), QRect(0, 800, 320, 200)},
        {"bottom, middle", screen, menu, QRect(600, 996, 22, 22), QRect(600, 796, 320, 200)},
        {"top, right corner", screen, menu, QRect(1256, 0, 24, 24), QRect(960, 24, 320, 200)},
        {"left, upper half", screen, menu, QRect(0, 300, 24, 24), QRect(24, 300, 320, 200)},
        {"left, at the bottom", screen, menu, QRect(0, 950, 24, 24), QRect(24, 824, 320, 200)},
        {"right, lower half", screen, menu, QRect(1256, 700, 24, 24), QRect(936, 700, 320, 200)},
        // A menu taller than the room above the icon is shortened, not moved over it.
        {"bottom of a small screen, tall menu", small, QSize(320, 900), QRect(1000, 744, 24, 24),
         QRect(704, 0, 320, 744)},
        {"second screen, bottom", QRect(1280, 0, 1024, 768), menu, QRect(2280, 744, 24, 24),
         QRect(1984, 544, 320, 200)},
    };
    for (const Case &c : cases) {
        const QRect placed = menuBesideIcon(c.menu, c.icon, c.screen);
        EXPECT_EQ(placed, c.expected) << c.panel << ": " << text(placed).toStdString();
        EXPECT_FALSE(placed.intersects(c.icon)) << c.panel;
        EXPECT_TRUE(c.screen.contains(placed)) << c.panel;
    }
}

} // namespace
