// Settings panes clicked with the real pointer, where what lies over a
// control decides whether the click reaches it.
#include "../SettingsTestSupport.h"
#include "settings/AbbreviationsSettingsView.h"
#include "support/RealPointer.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

class LearnMoreClickX11Test : public SettingsPaneTest
{};

const char *overWhat(const QPoint &at)
{
    const QWidget *widget = QApplication::widgetAt(at);
    return widget ? widget->metaObject()->className() : "window of another program";
}

// "Learn more…" takes a click anywhere on it: its middle, its top and its ends.
TEST_F(LearnMoreClickX11Test, LearnMoreTakesAClickAnywhereOnIt)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display";
    RealPointer pointer;
    ASSERT_TRUE(pointer.isAvailable());
    struct Spot {
        const char *where;
        QPoint (*on)(const QRect &button);
    };
    const QList<Spot> spots{
        {"the middle", [](const QRect &button) { return button.center(); }},
        {"the top left", [](const QRect &button) { return button.topLeft() + QPoint(3, 3); }},
        {"the top right", [](const QRect &button) { return button.topRight() + QPoint(-3, 3); }},
    };
    for (const Spot &spot : spots) {
        auto &view = open<AbbreviationsSettingsView>();
        QPushButton *learnMore = view.learnMoreButton();
        const QPoint at = learnMore->mapToGlobal(spot.on(learnMore->rect()));
        ASSERT_TRUE(waitUntil([&] {
            pointer.moveTo(at);
            return learnMore->underMouse();
        })) << spot.where << ": a " << overWhat(at) << " lies over it";
        pointer.button(true);
        pointer.button(false);
        EXPECT_TRUE(waitUntil([&] { return view.privacyNote()->isVisible(); })) << spot.where;
    }
}

} // namespace
