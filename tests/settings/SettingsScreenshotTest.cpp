/*
 * Saves pictures of the four settings tabs and the statistics sheet, once per palette, for a
 * person to inspect. It runs only when ZS_SCREENSHOT_DIR is set. It first fills the settings with
 * enabled features, saved minutes and a blacklist so the panes have content, then opens and grabs
 * each view inside `inLightAndDarkPalettes`.
 */
#include "SettingsTestSupport.h"
#include "settings/AppSettingsView.h"
#include "settings/StatisticsView.h"
#include "store/UsageRecord.h"
#include "store/PersistenceController.h"
#include "support/DarkPalette.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QStyleFactory>
#include <QTabWidget>

namespace {

// Pictures of every tab for a person to look at, light and dark; written
// only when ZS_SCREENSHOT_DIR names a folder.
class SettingsScreenshotTest : public SettingsPaneTest
{};

TEST_F(SettingsScreenshotTest, EveryTabLightAndDark)
{
    const QString folder = qEnvironmentVariable("ZS_SCREENSHOT_DIR");
    // Without a target folder nothing is written, so the test is skipped rather than failed.
    if (folder.isEmpty())
        GTEST_SKIP() << "ZS_SCREENSHOT_DIR is not set";
    QDir().mkpath(folder);
    // A fixed style keeps the pictures independent of the desktop's default widget style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // These values switch features on and fill the lists so the tabs show populated controls
    // rather than empty or disabled ones.
    group().setValue(QStringLiteral("AbbreviationsEnabled"), true);
    standard().setValue(QStringLiteral("AutoPasteEnabled"), true);
    standard().setValue(QStringLiteral("AbbreviationsTriggerType"), 2);
    group().setValue(QStringLiteral("BeginNewScentencesWithUppercase"), true);
    PersistenceController::shared().currentUser()->setSavedMinutes(90);
    CapitalizationBlackListStore::shared().setCapitalizationBlackList(
        {QStringLiteral("e.g."), QStringLiteral("etc."), QStringLiteral("i.e."), QStringLiteral("approx.")});

    inLightAndDarkPalettes([&](const QString &name, const QPalette &) {
        // A new view is opened for each palette; `open` replaces the previous pane, so the earlier
        // view is deleted first.
        auto &view = open<AppSettingsView>([] { return new QWidget(); });
        // Indices 0 to 3 cover four tabs, saved as numbers 1 to 4, for example
        // `<folder>/settings-1-<name>.png`.
        for (int index = 0; index < 4; ++index) {
            view.tabs()->setCurrentIndex(index);
            // Width is fixed at 600 and height follows the size hint, capped at 820 pixels.
            view.resize(600, qMin(820, view.sizeHint().height()));
            // A picture for a person, not a check: the typing demonstration
            // is shown under way.
            QTest::qWait(1600);
            view.grab().save(QStringLiteral("%1/settings-%2-%3.png").arg(folder).arg(index + 1).arg(name));
        }
        auto &sheet = open<StatisticsView>();
        sheet.adjustSize();
        // The two-argument `arg` fills %1 with the folder and %2 with the palette name, giving
        // `<folder>/statistics-<name>.png`.
        sheet.grab().save(QStringLiteral("%1/statistics-%2.png").arg(folder, name));
    });
}

} // namespace
