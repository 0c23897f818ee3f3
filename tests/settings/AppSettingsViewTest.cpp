/*
 * Checks the settings window's tabs, how the chosen tab is stored as a raw value and read back,
 * and the statistics sheet with its shareable picture. openWindow opens the window with a factory
 * for the smart snippets pane, which supplies a plain widget named smartPane; the first test
 * checks that name. Tab tests read and write the SettingTabSelection key in the standard defaults.
 */
#include "settings/AppSettingsView.h"

#include "SettingsTestSupport.h"
#include "settings/StatisticsView.h"
#include "store/UsageRecord.h"
#include "store/PersistenceController.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

class AppSettingsViewTest : public SettingsPaneTest
{
protected:
    AppSettingsView &openWindow()
    {
        return open<AppSettingsView>([] {
            auto *smart = new QWidget();
            smart->setObjectName(QStringLiteral("smartPane"));
            return smart;
        });
    }
};

TEST_F(AppSettingsViewTest, FiveTabsInOrderAndTheFirstUseShowsGeneral)
{
    auto &view = openWindow();
    QStringList titles;
    for (int index = 0; index < view.tabs()->count(); ++index)
        titles << view.tabs()->tabText(index);
    EXPECT_EQ(titles, (QStringList{"General", "Abbreviations", "Auto Paste", "Correction", "Smart Snippets"}));
    EXPECT_EQ(view.tabs()->currentWidget(), view.pane(SettingTab::general));
    EXPECT_EQ(view.windowTitle(), QStringLiteral("General"));
    EXPECT_EQ(view.pane(SettingTab::smartSnippets)->objectName(), QStringLiteral("smartPane"));
}

TEST_F(AppSettingsViewTest, PickingATabStoresItAndNamesTheWindow)
{
    auto &view = openWindow();
    view.tabs()->setCurrentIndex(2);
    // The third tab, Auto Paste, stores raw value 3. For these tabs the raw value is one more than
    // the tab index.
    EXPECT_EQ(standard().integerValue(QStringLiteral("SettingTabSelection")), 3);
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Auto Paste"));
}

TEST_F(AppSettingsViewTest, TheStoredTabIsShownAndAnUnknownOneMeansGeneral)
{
    // Stored raw 4 opens on Correction. Changing the key while the window is open moves it to the
    // matching tab. Raw 7 names no page, so selected falls back to General.
    standard().setValue(QStringLiteral("SettingTabSelection"), 4);
    auto &view = openWindow();
    EXPECT_EQ(view.tabs()->currentWidget(), view.pane(SettingTab::textCorrection));
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Correction"));

    standard().setValue(QStringLiteral("SettingTabSelection"), 5);
    EXPECT_EQ(view.tabs()->currentWidget(), view.pane(SettingTab::smartSnippets));

    standard().setValue(QStringLiteral("SettingTabSelection"), 7);
    EXPECT_EQ(SettingTabs::selected(), SettingTab::general);
}

TEST_F(AppSettingsViewTest, RawValuesNameEveryPageAndNothingElse)
{
    // Keyboard and about have raw values even though they aren't among the five tabs. Raw 0 and 7
    // give no tab at all.
    const std::pair<qint64, std::optional<SettingTab>> cases[] = {
        {1, SettingTab::general},  {5, SettingTab::smartSnippets},
        {6, SettingTab::keyboard}, {8, SettingTab::about},
        {7, std::nullopt},         {0, std::nullopt},
    };
    for (const auto &[raw, tab] : cases)
        EXPECT_EQ(SettingTabs::fromRawValue(raw), tab) << raw;
    EXPECT_EQ(SettingTabs::title(SettingTab::keyboard), QStringLiteral("Keyboard"));
}

TEST_F(AppSettingsViewTest, OpeningTheWindowClosesTheSmartProgressWindow)
{
    SmartSnippetProgressWindowController::shared().showWindow();
    ASSERT_TRUE(SmartSnippetProgressWindowController::shared().isWindowVisible());
    // Opening the settings window hides the progress window if it is showing.
    openWindow();
    EXPECT_FALSE(SmartSnippetProgressWindowController::shared().isWindowVisible());
}

TEST_F(AppSettingsViewTest, TheStatisticsSentenceNamesTheSavedTime)
{
    UsageRecord *user = PersistenceController::shared().currentUser();
    ASSERT_NE(user, nullptr);
    user->setSavedMinutes(90.0);
    auto &view = open<StatisticsView>();
    EXPECT_EQ(view.content()->sentence()->text(), user->savedTypingSentence(true));
    EXPECT_TRUE(view.content()->sentence()->text().startsWith(QStringLiteral("You have saved")));

    // The shared picture is drawn at device pixel ratio 3, so its pixel width is at least three
    // times 128.
    const QImage picture = StatisticsView::sharedPicture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.devicePixelRatio(), 3.0);
    EXPECT_GE(picture.width(), 3 * 128);
}

// The sheet follows the record while it is open; its picture draws the icon
// from its scalable source, as sharp as the rest of the picture.
TEST_F(AppSettingsViewTest, StatisticsFollowTheRecordAndThePictureIconIsSharp)
{
    UsageRecord *user = PersistenceController::shared().currentUser();
    ASSERT_NE(user, nullptr);
    user->setSavedMinutes(2.0 + 32.0 / 60);
    auto &view = open<StatisticsView>();
    // The minutes change after the sheet opens, and the sentence already shows the new value.
    user->setSavedMinutes(3.37);
    EXPECT_EQ(view.content()->sentence()->text(), user->savedTypingSentence(true));
    EXPECT_TRUE(view.content()->sentence()->text().contains(QStringLiteral("3 minutes")));

    // An enlarged 128-pixel bitmap has no more than a 128 × 128 grid of
    // different colours; drawn at three times, neighbouring pixels differ.
    const QImage picture = StatisticsView::sharedPicture();
    ASSERT_FALSE(picture.isNull());
    // The middle of the icon, which stands centred at the top of the card;
    // in points, so that the copy starts where the icon's pixels do.
    const int centre = picture.width() / 2 / StatisticsView::kPictureScale;
    const QImage icon = picture.copy(QRect(3 * (centre - 50), 3 * 30, 3 * 100, 3 * 90));
    int unlikeNeighbours = 0;
    // Stepping x by 3 compares the first two pixels of each three-pixel group, which would match
    // everywhere if each source pixel were merely tripled. More than 100 unlike pairs shows finer
    // detail.
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x + 1 < icon.width(); x += 3)
            unlikeNeighbours += icon.pixel(x, y) != icon.pixel(x + 1, y) ? 1 : 0;
    EXPECT_GT(unlikeNeighbours, 100);
}

TEST_F(AppSettingsViewTest, StatisticsOkClosesTheSheet)
{
    auto &view = open<StatisticsView>();
    // The OK button answers Ctrl+Return, and a click hides the sheet.
    EXPECT_EQ(view.okButton()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    view.okButton()->click();
    EXPECT_FALSE(view.isVisible());
}

} // namespace
