/*
 * Picks, caches and plays the expansion sound, and imports custom sounds. soundURL turns the sound
 * setting into a file: either a custom sound in the private custom folder, or a built-in resource
 * found by trying each allowed extension. preparePlayer loads that file into the
 * ExpansionSoundPlayer service once and falls back to the Tap resource; playSnippetSound then
 * plays it and flashes the tray icon. The cached location and the loaded flag are cleared on a
 * sound-setting change or an import, so the next play reloads. An import first asks the player for
 * the file's duration, asynchronously, and only then checks and copies the file.
 */
#include "typing/SoundManager.h"

#include "platform/ExpansionSoundPlayer.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/ServiceRegistry.h"
#include "store/SettingsController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace {

// The check is strictly greater, so a sound of exactly 4.0 seconds is accepted.
constexpr double kMaximumCustomSoundSeconds = 4.0;
// Loaded when the chosen sound is empty, is a directory or fails to load.
const QString kFallbackSound = QStringLiteral(":/sounds/Tap.wav");

} // namespace

SoundManager::SoundManager()
{
    // Registers the sounds resource, so the ":/sounds/..." paths that soundURL probes exist.
    Q_INIT_RESOURCE(sounds);
    connect(&SettingsController::shared(), &SettingsController::expansionSoundChanged, this, &SoundManager::dropCaches);
}

void SoundManager::dropCaches()
{
    // Clearing both makes the next soundURL re-read the settings and the next preparePlayer load
    // the player again.
    m_soundURL.reset();
    m_playerLoaded = false;
}

QStringList SoundManager::audioMimeTypes()
{
    // MP3, WAVE, MPEG-4 audio, AIFF, protected MPEG-4 audio, MIDI.
    return {QStringLiteral("audio/mpeg"),   QStringLiteral("audio/x-wav"), QStringLiteral("audio/mp4"),
            QStringLiteral("audio/x-aiff"), QStringLiteral("audio/x-m4p"), QStringLiteral("audio/midi")};
}

const QStringList &SoundManager::allowedSoundFilenameExtensions()
{
    // Built once per instance. MIME names the database does not know are skipped.
    if (!m_allowedExtensions) {
        QStringList extensions;
        const QMimeDatabase database;
        for (const QString &name : audioMimeTypes()) {
            const QMimeType type = database.mimeTypeForName(name);
            if (type.isValid())
                extensions.append(type.suffixes());
        }
        // Ensures the built-in ".wav" resources are still found. If the database knew none of the
        // types, the list is just ["wav"].
        if (!extensions.contains(QLatin1String("wav")))
            extensions.prepend(QStringLiteral("wav"));
        m_allowedExtensions = extensions;
    }
    return *m_allowedExtensions;
}

QString SoundManager::customSnippetFolderPath()
{
    // Computed once. A failed creation is only logged; the path is still cached and returned, and
    // a later copy into it fails and logs there.
    if (!m_customFolder) {
        const QString support = Paths::applicationSupportFolder(QString::fromLatin1(Paths::kBundleIdentifier));
        const QString folder = support + QStringLiteral("/Custom Sounds");
        // Private from the start, not only from the next start on.
        if (!Paths::ensurePrivateFolder(support) || !Paths::ensurePrivateFolder(folder))
            Log::warning("cUst0mF", QStringLiteral("Couldn't create the folder of custom sounds: %1").arg(folder));
        m_customFolder = folder;
    }
    return *m_customFolder;
}

QString SoundManager::soundURL()
{
    if (m_soundURL)
        return *m_soundURL;
    SettingsController &settings = SettingsController::shared();
    const SnippetExpansionSound sound = settings.snippetSound();
    QString location;
    // The stored custom file name is not checked for existence here; preparePlayer handles a
    // location that won't load.
    if (sound == SnippetExpansionSound::custom) {
        location = customSnippetFolderPath() + QLatin1Char('/') + settings.customSnippetSound();
    } else {
        const QString name = soundRawValue(sound);
        // Extensions are tried in list order, and the first existing resource wins. If none
        // exists, the location stays empty, and that empty value is cached as well.
        for (const QString &extension : allowedSoundFilenameExtensions()) {
            const QString candidate = QStringLiteral(":/sounds/%1.%2").arg(name, extension);
            if (QFile::exists(candidate)) {
                location = candidate;
                break;
            }
        }
    }
    m_soundURL = location;
    return location;
}

bool SoundManager::preparePlayer()
{
    ExpansionSoundPlayer *player = ServiceRegistry::get<ExpansionSoundPlayer>();
    // Without the service, every call returns false and nothing is cached.
    if (!player)
        return false;
    if (m_playerLoaded)
        return true;
    const QString location = soundURL();
    // An empty custom file name gives "<folder>/", which is a directory. That case falls back to
    // Tap without asking the player.
    if (location.isEmpty() || QFileInfo(location).isDir() || !player->load(location)) {
        Log::warning("srhURUFd", QStringLiteral("set back to default Tap sound"));
        // If even Tap fails, m_playerLoaded stays false, so the next play tries again.
        if (!player->load(kFallbackSound))
            return false;
    }
    // After a fallback, Tap stays loaded until the caches are dropped.
    m_playerLoaded = true;
    return true;
}

void SoundManager::playSnippetSound()
{
    if (preparePlayer())
        ServiceRegistry::get<ExpansionSoundPlayer>()->play();
    // The icon flashes even when no sound could be played.
    if (m_flashStatusIcon)
        m_flashStatusIcon();
}

namespace {

// The sound already in the folder is taken as it is; any other file replaces
// an earlier copy of the same name only once it has been copied in whole.
bool copyIntoCustomSounds(const QString &source, const QString &target)
{
    // canonicalFilePath is empty for a missing file, so a match needs both files to exist.
    // Importing a file that is already in the folder therefore succeeds without copying.
    const QString existing = QFileInfo(target).canonicalFilePath();
    if (!existing.isEmpty() && QFileInfo(source).canonicalFilePath() == existing)
        return true;
    const QString partial = target + QStringLiteral(".part");
    // QFile::copy does not overwrite, so any leftover ".part" from an earlier failed import is
    // removed first.
    QFile::remove(partial);
    // A copy takes the source's rights (0755 for an executable file); ours are private.
    if (!QFile::copy(source, partial) || !QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner)) {
        QFile::remove(partial);
        return false;
    }
    // QFile::rename does not replace an existing file. The earlier copy goes only after the new
    // one is complete.
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

} // namespace

void SoundManager::importCustomSound(const QString &filePath, std::function<void(bool)> done)
{
    // The duration may arrive later. The lambda takes its own copies of the path and the callback,
    // and it keeps `this`.
    const auto answer = [this, filePath, done = std::move(done)](std::optional<double> duration) {
        const bool imported = takeCustomSound(filePath, duration);
        if (done)
            done(imported);
    };
    if (ExpansionSoundPlayer *player = ServiceRegistry::get<ExpansionSoundPlayer>())
        player->durationOf(filePath, answer);
    else
        answer(std::nullopt);
}

bool SoundManager::takeCustomSound(const QString &filePath, std::optional<double> duration)
{
    if (!duration) {
        Log::line(QStringLiteral("ERROR: #jzi<38rr %1")
                      .arg(QCoreApplication::translate("SoundManager", "The file is not playable audio.")));
        return false;
    }
    if (*duration > kMaximumCustomSoundSeconds) {
        Log::warning("rheoue", QStringLiteral("Audio file is longer than 4 seconds"));
        return false;
    }
    // Only the file name is kept. A second import with the same name replaces the earlier custom
    // sound.
    const QString fileName = QFileInfo(filePath).fileName();
    const QString target = customSnippetFolderPath() + QLatin1Char('/') + fileName;
    if (!copyIntoCustomSounds(filePath, target)) {
        Log::warning("cUst0mC", QStringLiteral("Couldn't copy the custom sound to %1").arg(target));
        return false;
    }
    SettingsController::shared().setCustomSnippetSound(fileName);
    // Makes the next play resolve and load the newly chosen file.
    dropCaches();
    return true;
}

QString SoundManager::incompatibleFileTitle()
{
    return QCoreApplication::translate("SoundManager", "The audio file is not compatible.");
}

QString SoundManager::incompatibleFileMessage()
{
    return QCoreApplication::translate("SoundManager",
                                       "Make sure to use a sound file with a duration of no more than 4 seconds.");
}

void SoundManager::setFlashStatusIcon(std::function<void()> flash)
{
    // May be empty; playSnippetSound checks it before calling.
    m_flashStatusIcon = std::move(flash);
}
