// The progress window clicked with the real pointer: it takes no keyboard
// focus, so the pointer is the only way to its controls.
#include "../SmartTestSupport.h"
#include "support/RealPointer.h"

#include <QGuiApplication>
#include <QLabel>

#include <functional>

namespace {

class ProgressWindowClickX11Test : public SmartTest
{};

// After a wrong key the window shows "Open Settings": a click on it opens
// the settings (the window used to close at the press, before the link saw
// the click); a click anywhere else in the window only closes it.
TEST_F(ProgressWindowClickX11Test, OpenSettingsTakesItsClickAndTheRestOfTheWindowClosesIt)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display";
    RealPointer pointer;
    ASSERT_TRUE(pointer.isAvailable());
    SmartSnippetProgressWindowController &window = SmartSnippetProgressWindowController::shared();
    int opened = 0;
    window.setOpenSettings([&opened] { ++opened; });
    struct Click {
        const char *where;
        std::function<QWidget *(SmartProgressView &)> on;
        int opens;
    };
    const QList<Click> clicks{
        {"Open Settings", [](SmartProgressView &view) { return view.openSettingsLink(); }, 1},
        {"the error", [](SmartProgressView &view) { return view.errorLabel(); }, 0},
    };
    for (const Click &click : clicks) {
        opened = 0;
        window.showWindow();
        SmartSnippetsAIController::shared().setErrorMessage(QStringLiteral("Incorrect API key provided: sk-abc."));
        QWidget *target = click.on(*window.view());
        // The window moves back to the middle as the error comes: the pointer follows until it is over the target.
        ASSERT_TRUE(waitUntil([&] {
            pointer.moveTo(target->mapToGlobal(target->rect().center()));
            return target->isVisible() && target->underMouse();
        })) << click.where;
        pointer.button(true);
        pointer.button(false);
        EXPECT_TRUE(waitUntil([&] { return !window.isWindowVisible(); })) << click.where;
        EXPECT_EQ(opened, click.opens) << click.where;
        SmartSnippetsAIController::shared().setErrorMessage(std::nullopt);
    }
}

} // namespace
