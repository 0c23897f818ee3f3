/*
 * Drives the auto-paste settings pane and checks the standard and group defaults it writes, the
 * sections it shows and the sounds it plays. Sounds go through the fixture's player, which records
 * each played path in played and whose durations table audioFile fills by file name. Custom sounds
 * come through an injected file chooser or importSound and are copied into SoundManager's custom
 * snippet folder. Tests read the copied bytes back with contentOf.
 */
#include "settings/AutoPasteSettingsView.h"

#include "SettingsTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>

namespace {

class AutoPasteSettingsViewTest : public SettingsPaneTest
{
protected:
    void enableAutoPaste() { standard().setValue(QStringLiteral("AutoPasteEnabled"), true); }
    // Sends a real left-button press and release 5 pixels in from the left edge, at half the
    // toggle's height, rather than calling click().
    static void click(QCheckBox *toggle)
    {
        QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(5, toggle->height() / 2));
    }
    // Writes the given bytes to folder/name and records the length in seconds under the bare file
    // name, not the path, so files of one name in different folders share a durations key.
    QString audioFile(const QString &folder, const QString &name, double seconds, const QByteArray &content = "RIFF")
    {
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        player->durations.insert(name, seconds);
        return path;
    }
    static QString customFolder() { return SoundManager::shared().customSnippetFolderPath(); }
    static QByteArray contentOf(const QString &path)
    {
        QFile file(path);
        // A missing or unreadable file reads as an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(AutoPasteSettingsViewTest, AFreshInstallationShowsOnlyTheNotificationChoice)
{
    auto &view = open<AutoPasteSettingsView>();
    // By default auto paste is off, so only the notification section shows, with its toggle on.
    // Clicking it stores false under ShowNotificationForExpension.
    EXPECT_FALSE(view.autoPasteToggle()->isChecked());
    EXPECT_TRUE(view.notificationSection()->isVisible());
    EXPECT_TRUE(view.notificationToggle()->isChecked());
    EXPECT_FALSE(view.delaySection()->isVisible());
    EXPECT_FALSE(view.restoreSection()->isVisible());
    EXPECT_FALSE(view.soundSection()->isVisible());

    click(view.notificationToggle());
    EXPECT_EQ(standard().boolValue(QStringLiteral("ShowNotificationForExpension")), false);
}

TEST_F(AutoPasteSettingsViewTest, SwitchedOnItShowsDelayRestoreAndSoundWithTheirDefaults)
{
    auto &view = open<AutoPasteSettingsView>();
    // Switching on hides the notification choice and shows delay, restore and sound with their
    // defaults. Delay slider 1 reads 0.1 seconds, restore slider 2 reads 0.2 seconds, the sound is
    // Magnet and the custom row is hidden.
    click(view.autoPasteToggle());
    EXPECT_EQ(standard().boolValue(QStringLiteral("AutoPasteEnabled")), true);
    EXPECT_FALSE(view.notificationSection()->isVisible());
    EXPECT_TRUE(view.delaySection()->isVisible());
    EXPECT_EQ(view.delayView()->slider()->value(), 1);
    EXPECT_EQ(view.delayView()->value()->text(), QStringLiteral("0.1 seconds"));
    EXPECT_EQ(view.restoreSlider()->value(), 2);
    EXPECT_EQ(view.restoreValue()->text(), QStringLiteral("0.2 seconds"));
    EXPECT_TRUE(view.restoreToggle()->isChecked());
    EXPECT_TRUE(view.playSoundToggle()->isChecked());
    EXPECT_EQ(view.soundPicker()->currentText(), QStringLiteral("Magnet"));
    EXPECT_FALSE(view.customSoundRow()->isVisible());
}

TEST_F(AutoPasteSettingsViewTest, WithoutAccessibilityTheSwitchSpringsBackAndEverythingIsOff)
{
    group().setValue(QStringLiteral("AbbreviationsEnabled"), true);
    group().setValue(QStringLiteral("BeginNewScentencesWithUppercase"), true);
    // Without accessibility the switch springs back. The group's abbreviation and sentence-case
    // flags set beforehand are cleared too.
    grantAccessibility(false);
    auto &view = open<AutoPasteSettingsView>();
    click(view.autoPasteToggle());
    EXPECT_FALSE(view.autoPasteToggle()->isChecked());
    EXPECT_EQ(standard().boolValue(QStringLiteral("AutoPasteEnabled")), false);
    EXPECT_EQ(group().boolValue(QStringLiteral("AbbreviationsEnabled")), false);
    EXPECT_EQ(group().boolValue(QStringLiteral("BeginNewScentencesWithUppercase")), false);
    EXPECT_TRUE(view.notificationSection()->isVisible());
}

TEST_F(AutoPasteSettingsViewTest, SwitchingOffTurnsTheCorrectionsOffButNotAbbreviations)
{
    enableAutoPaste();
    group().setValue(QStringLiteral("AbbreviationsEnabled"), true);
    group().setValue(QStringLiteral("CorrectDoubleUppercasLettersEnabled"), true);
    group().setValue(QStringLiteral("BeginNewScentencesWithUppercase"), true);
    auto &view = open<AutoPasteSettingsView>();
    // Turning auto paste off with accessibility granted clears both correction flags in the group
    // but leaves abbreviations on.
    click(view.autoPasteToggle());
    EXPECT_EQ(standard().boolValue(QStringLiteral("AutoPasteEnabled")), false);
    EXPECT_EQ(group().boolValue(QStringLiteral("AbbreviationsEnabled")), true);
    EXPECT_EQ(group().boolValue(QStringLiteral("CorrectDoubleUppercasLettersEnabled")), false);
    EXPECT_EQ(group().boolValue(QStringLiteral("BeginNewScentencesWithUppercase")), false);
}

TEST_F(AutoPasteSettingsViewTest, SlidersStoreTenthsOfASecond)
{
    enableAutoPaste();
    auto &view = open<AutoPasteSettingsView>();
    struct Case {
        QSlider *slider;
        const char *key;
    };
    const Case cases[] = {{view.delayView()->slider(), "PasteBetweenSnippetPartsDelay"},
                          {view.restoreSlider(), "RestorePateboardItemsDelay"}};
    // Each slider step is a tenth of a second, and the stored value is clamped. Slider 7 stores
    // 0.7, 20 stores 0.9 at the top and 0 stores 0.1 at the bottom.
    for (const Case &c : cases) {
        c.slider->setValue(7);
        EXPECT_DOUBLE_EQ(*standard().doubleValue(QString::fromLatin1(c.key)), 0.7) << c.key;
        c.slider->setValue(20);
        EXPECT_DOUBLE_EQ(*standard().doubleValue(QString::fromLatin1(c.key)), 0.9) << c.key;
        c.slider->setValue(0);
        EXPECT_DOUBLE_EQ(*standard().doubleValue(QString::fromLatin1(c.key)), 0.1) << c.key;
    }
    view.restoreSlider()->setValue(5);
    EXPECT_EQ(view.restoreValue()->text(), QStringLiteral("0.5 seconds"));
}

TEST_F(AutoPasteSettingsViewTest, RestoreOffDisablesItsSliderAndPlaySoundOffHidesThePicker)
{
    enableAutoPaste();
    auto &view = open<AutoPasteSettingsView>();
    // With restore off, the slider stays visible but its column is disabled.
    click(view.restoreToggle());
    EXPECT_EQ(standard().boolValue(QStringLiteral("RestorePateboardItems")), false);
    EXPECT_TRUE(view.restoreSlider()->isVisible());
    EXPECT_FALSE(view.restoreColumn()->isEnabled());

    // With the custom sound chosen, turning sound off hides both the picker and the custom row,
    // yet SnippetSound stays Custom.
    settings().setSnippetSound(SnippetExpansionSound::custom);
    click(view.playSoundToggle());
    EXPECT_EQ(standard().boolValue(QStringLiteral("PlaySound")), false);
    EXPECT_FALSE(view.soundPicker()->isVisible());
    EXPECT_FALSE(view.customSoundRow()->isVisible());
    EXPECT_EQ(standard().stringValue(QStringLiteral("SnippetSound")), QStringLiteral("Custom"));
}

TEST_F(AutoPasteSettingsViewTest, PickingASoundStoresItAndPlaysIt)
{
    enableAutoPaste();
    auto &view = open<AutoPasteSettingsView>();
    QStringList titles;
    for (int index = 0; index < view.soundPicker()->count(); ++index)
        titles << view.soundPicker()->itemText(index);
    // Six entries with Custom first; opening the pane plays nothing.
    EXPECT_EQ(titles, (QStringList{"Custom", "Magnet", "Brow", "Fairy", "SiFi", "Tap"}));
    EXPECT_TRUE(player->played.isEmpty());

    const int fairy = view.soundPicker()->findText(QStringLiteral("Fairy"));
    // activated is emitted by hand because setCurrentIndex doesn't fire it. The handler stores the
    // sound's name and plays that sound once.
    view.soundPicker()->setCurrentIndex(fairy);
    Q_EMIT view.soundPicker()->activated(fairy);
    EXPECT_EQ(standard().stringValue(QStringLiteral("SnippetSound")), QStringLiteral("Fairy"));
    ASSERT_EQ(player->played.size(), 1);
    EXPECT_TRUE(player->played.last().contains(QStringLiteral("Fairy")));

    // Custom without a file of its own: only "Choose", and the fallback sound plays.
    view.soundPicker()->setCurrentIndex(0);
    Q_EMIT view.soundPicker()->activated(0);
    EXPECT_TRUE(view.customSoundRow()->isVisible());
    EXPECT_FALSE(view.customSoundName()->isVisible());
    EXPECT_TRUE(view.chooseButton()->isVisible());
    EXPECT_TRUE(player->played.last().contains(QStringLiteral("Tap")));
}

TEST_F(AutoPasteSettingsViewTest, ChoosingASoundImportsItIntoTheCustomSoundsFolder)
{
    enableAutoPaste();
    settings().setSnippetSound(SnippetExpansionSound::custom);
    auto &view = open<AutoPasteSettingsView>();
    // Two files named ding.wav sit in different folders with different bytes, so the copy's
    // content tells which one was imported last.
    const QString first = audioFile(rootPath() + QStringLiteral("/a"), QStringLiteral("ding.wav"), 3.5, "first");
    const QString second = audioFile(rootPath() + QStringLiteral("/b"), QStringLiteral("ding.wav"), 1.0, "second");
    QString chosen = first;
    view.setSoundFileChooser([&chosen](QWidget *) { return chosen; });

    // Importing copies the file into the custom folder under its own name. It then stores and
    // shows that name and plays the copy, not the chosen original.
    view.chooseButton()->click();
    EXPECT_EQ(standard().stringValue(QStringLiteral("CustomSnippetSound")), QStringLiteral("ding.wav"));
    EXPECT_EQ(contentOf(customFolder() + QStringLiteral("/ding.wav")), QByteArray("first"));
    EXPECT_EQ(view.customSoundName()->text(), QStringLiteral("ding.wav"));
    EXPECT_TRUE(view.customSoundName()->isVisible());
    EXPECT_EQ(player->played.last(), customFolder() + QStringLiteral("/ding.wav"));

    // A second file of the same name replaces the earlier copy.
    chosen = second;
    view.chooseButton()->click();
    EXPECT_EQ(contentOf(customFolder() + QStringLiteral("/ding.wav")), QByteArray("second"));

    // A cancelled chooser changes nothing.
    chosen.clear();
    // An empty answer from the chooser counts as cancelled, so nothing is played.
    const qsizetype plays = player->played.size();
    view.chooseButton()->click();
    EXPECT_EQ(player->played.size(), plays);
}

TEST_F(AutoPasteSettingsViewTest, ChoosingTheSoundAlreadyInTheFolderKeepsIt)
{
    enableAutoPaste();
    settings().setSnippetSound(SnippetExpansionSound::custom);
    auto &view = open<AutoPasteSettingsView>();
    const QString inFolder = audioFile(customFolder(), QStringLiteral("bell.wav"), 1.0, "bell");
    // Importing a file already in the custom folder leaves its bytes as they were and keeps it the
    // only file there.
    view.importSound(inFolder);
    EXPECT_EQ(contentOf(inFolder), QByteArray("bell"));
    EXPECT_EQ(standard().stringValue(QStringLiteral("CustomSnippetSound")), QStringLiteral("bell.wav"));
    EXPECT_EQ(QDir(customFolder()).entryList(QDir::Files), QStringList{QStringLiteral("bell.wav")});
}

TEST_F(AutoPasteSettingsViewTest, ATooLongSoundShowsTheAlertNamingTheFourSecondLimit)
{
    enableAutoPaste();
    settings().setSnippetSound(SnippetExpansionSound::custom);
    auto &view = open<AutoPasteSettingsView>();
    // 4.5 seconds is over the limit that the alert names.
    const QString tooLong = audioFile(rootPath(), QStringLiteral("long.wav"), 4.5);
    QSignalSpy alerted(&view, &AutoPasteSettingsView::customSoundErrorShown);
    // importSound returns with the alert still open as a child of the view, so the test can find
    // it and must accept it to close it. Nothing is stored and no copy is made.
    view.importSound(tooLong);
    ASSERT_EQ(alerted.count(), 1);
    auto *alert = view.findChild<QMessageBox *>();
    ASSERT_NE(alert, nullptr);
    // The sentence is the text; a narrow title bar would cut it short.
    EXPECT_EQ(alert->windowTitle(), QApplication::applicationDisplayName());
    EXPECT_EQ(alert->text(), QStringLiteral("The audio file is not compatible."));
    EXPECT_TRUE(alert->informativeText().contains(QStringLiteral("4 seconds")));
    EXPECT_EQ(standard().stringValue(QStringLiteral("CustomSnippetSound")), std::nullopt);
    EXPECT_FALSE(QFile::exists(customFolder() + QStringLiteral("/long.wav")));
    alert->accept();
}

TEST_F(AutoPasteSettingsViewTest, AGermanLocaleWritesTheDelayEndsWithADecimalComma)
{
    const QLocale before;
    // The German locale is the default only while the view is built, and the lower end label then
    // shows 0,1 with a comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    enableAutoPaste();
    auto &view = open<AutoPasteSettingsView>();
    QLocale::setDefault(before);
    EXPECT_EQ(view.delayView()->lowerEndLabel()->text(), QStringLiteral("0,1"));
}

} // namespace
