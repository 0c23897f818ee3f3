#include "shell/tray/TrayIconTip.h"
#include "support/LayoutChecks.h"
#include "support/TestEnvironment.h"

#include <QPointer>
#include <QTest>

namespace {

class TrayIconTipLookTest : public IsolatedTest
{};

// The tip's heading and message wrap at its fixed width; the tip is as tall
// as all their lines, at the top of the screen and below an icon.
TEST_F(TrayIconTipLookTest, theTipShowsEveryLineOfItsTexts)
{
    for (const QRect &anchor : {QRect(), QRect(900, 0, 24, 24)}) {
        QPointer<TrayIconTip> tip = new TrayIconTip;
        tip->showNear(anchor);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tip));
        expectNothingClipped(tip, "tray tip");
        tip->close();
    }
}

} // namespace
