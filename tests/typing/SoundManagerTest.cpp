/*
 * Checks SoundManager against a fake sound player installed in the service registry, which records
 * the paths it plays and loads and reports the durations set for file names. The tests cover which
 * built-in resource plays, the tray-icon flash callback, the Tap fallback for a custom sound with
 * no file, importing with its four-second limit, the rights of the imported copy, and playing with
 * no player at all. Each test resets the shared SoundManager before installing the player and
 * again afterwards.
 */
#include "typing/SoundManager.h"

#include "platform/ServiceRegistry.h"
#include "platform/fake/FakeExpansionSoundPlayer.h"
#include "store/SettingsController.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

class SoundManagerTest : public IsolatedTest
{
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        // The reset comes before the player is installed, so nothing cached by an earlier test
        // points at an older fake player.
        SoundManager::resetForTesting();
        ServiceRegistry::install<ExpansionSoundPlayer>(player);
    }
    void TearDown() override
    {
        SoundManager::resetForTesting();
        IsolatedTest::TearDown();
    }

    // The duration that import checks comes from the fake player's table for this name, not from
    // the file, whose content is only the four bytes "RIFF".
    QString audioFile(const QString &name, double seconds)
    {
        player->durations.insert(name, seconds);
        return writeFile(name, "RIFF");
    }

    // Imports and waits for the answer.
    static bool import(const QString &file)
    {
        // The optional tells "not answered yet" apart from a refusal; waitUntil gives false on
        // timeout, so an import that never answers counts as refused.
        std::optional<bool> imported;
        SoundManager::shared().importCustomSound(file, [&imported](bool taken) { imported = taken; });
        return waitUntil([&imported] { return imported.has_value(); }) && *imported;
    }

    std::shared_ptr<FakeExpansionSoundPlayer> player = std::make_shared<FakeExpansionSoundPlayer>();
};

TEST_F(SoundManagerTest, firstPlayUsesTheMagnetSoundAndFlashesTheTrayIcon)
{
    int flashes = 0;
    SoundManager::shared().setFlashStatusIcon([&flashes] { ++flashes; });
    SoundManager::shared().playSnippetSound();
    // With no sound chosen in the settings, the first play uses the Magnet resource.
    EXPECT_EQ(player->played, QStringList{QStringLiteral(":/sounds/Magnet.wav")});
    EXPECT_EQ(flashes, 1);
}

TEST_F(SoundManagerTest, everyBuiltInSoundIsEmbedded)
{
    for (const SnippetExpansionSound sound : allCases<SnippetExpansionSound>()) {
        // The custom choice has no embedded resource, so only the built-in cases are checked.
        if (sound == SnippetExpansionSound::custom)
            continue;
        SettingsController::shared().setSnippetSound(sound);
        // The sound's raw value is streamed into the failure message to name the case whose
        // resource is missing.
        EXPECT_TRUE(QFile::exists(SoundManager::shared().soundURL())) << qPrintable(soundRawValue(sound));
    }
}

TEST_F(SoundManagerTest, customSoundWithoutAFileFallsBackToTapOnce)
{
    SettingsController::shared().setSnippetSound(SnippetExpansionSound::custom);
    SoundManager::shared().playSnippetSound();
    SoundManager::shared().playSnippetSound();
    EXPECT_EQ(player->played, (QStringList{QStringLiteral(":/sounds/Tap.wav"), QStringLiteral(":/sounds/Tap.wav")}));
    // Two plays but one load: after the fallback, the Tap sound is loaded once and reused.
    EXPECT_EQ(player->loads.count(QStringLiteral(":/sounds/Tap.wav")), 1);
}

TEST_F(SoundManagerTest, importTakesFilesUpToFourSeconds)
{
    SoundManager &sounds = SoundManager::shared();
    // A duration of exactly 4.0 seconds is accepted; 4.01 and a path with no file are refused and
    // leave the stored name at "ding.wav".
    EXPECT_TRUE(import(audioFile(QStringLiteral("ding.wav"), 4.0)));
    EXPECT_EQ(SettingsController::shared().customSnippetSound(), QStringLiteral("ding.wav"));
    EXPECT_FALSE(import(audioFile(QStringLiteral("long.wav"), 4.01)));
    EXPECT_FALSE(import(rootPath() + QStringLiteral("/missing.mp3")));
    EXPECT_EQ(SettingsController::shared().customSnippetSound(), QStringLiteral("ding.wav"));
    EXPECT_TRUE(SoundManager::incompatibleFileMessage().contains(QStringLiteral("4 seconds")));

    // The new file plays at once: the caches were dropped.
    SettingsController::shared().setSnippetSound(SnippetExpansionSound::custom);
    sounds.playSnippetSound();
    EXPECT_EQ(player->played.last(), sounds.customSnippetFolderPath() + QStringLiteral("/ding.wav"));

    EXPECT_TRUE(import(audioFile(QStringLiteral("bell.wav"), 1.0)));
    sounds.playSnippetSound();
    EXPECT_EQ(player->played.last(), sounds.customSnippetFolderPath() + QStringLiteral("/bell.wav"));
    // Two files remain: importing bell.wav added a copy beside ding.wav instead of replacing it.
    EXPECT_EQ(QDir(sounds.customSnippetFolderPath()).entryList(QDir::Files).size(), 2);
}

// Whatever rights the chosen file has, its copy and the folders that hold it
// are the user's alone from the import on.
TEST_F(SoundManagerTest, anImportedSoundIsPrivateAtOnce)
{
    const QFile::Permissions privateFile = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions privateFolder = privateFile | QFile::ExeOwner;
    // The mask of all nine owner, group and other bits, so that only those bits are compared
    // below.
    const QFile::Permissions ownerRights = privateFolder | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QString source = audioFile(QStringLiteral("chime.wav"), 1.0);
    // The source gets 0755 and the process umask becomes 022; neither yields owner-only rights, so
    // the private result must come from the import itself.
    ASSERT_TRUE(QFile::setPermissions(source, ownerRights & ~(QFile::WriteGroup | QFile::WriteOther))); // 0755
    // ::umask returns the previous mask, which is put back right after the import and before any
    // assertion can return early.
    const mode_t umask = ::umask(022);

    const bool imported = import(source);
    ::umask(umask);

    ASSERT_TRUE(imported);
    const QString folder = SoundManager::shared().customSnippetFolderPath();
    EXPECT_EQ(QFile::permissions(folder + QStringLiteral("/chime.wav")) & ownerRights, privateFile);
    EXPECT_EQ(QFile::permissions(folder) & ownerRights, privateFolder);
    // The folder that holds the custom-sound folder must be owner-only as well.
    EXPECT_EQ(QFile::permissions(QFileInfo(folder).absolutePath()) & ownerRights, privateFolder);
}

TEST_F(SoundManagerTest, withoutAPlayerPlayingStillFlashes)
{
    // With no player registered, playing still calls the flash callback once.
    ServiceRegistry::uninstall<ExpansionSoundPlayer>();
    int flashes = 0;
    SoundManager::shared().setFlashStatusIcon([&flashes] { ++flashes; });
    SoundManager::shared().playSnippetSound();
    EXPECT_EQ(flashes, 1);
}

} // namespace
