#pragma once

#include "platform/SharedInstance.h"
#include "store/SettingsEnums.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The expansion sound: one of the built-in sounds (resources of the
// application) or a custom one the user imported into "Custom Sounds".
// Plays through the ExpansionSoundPlayer service and flashes the tray icon.
class SoundManager : public QObject
{
    Q_OBJECT

public:
    static SoundManager &shared() { return SharedInstance<SoundManager>::get(); }
    static void resetForTesting() { SharedInstance<SoundManager>::reset(); }

    // The audio file kinds a custom sound may be, and their file-name extensions.
    static QStringList audioMimeTypes();
    const QStringList &allowedSoundFilenameExtensions();

    // "<data home>/com.halvorn-software.Zorvan-Scrivel-2/Custom Sounds", created on first use.
    QString customSnippetFolderPath();

    // The file of the chosen sound; cached until a sound setting changes.
    QString soundURL();

    void playSnippetSound();

    // Takes an audio file as the custom sound. `done` is told later whether
    // it was taken: not when it isn't audio or is longer than 4 seconds.
    void importCustomSound(const QString &filePath, std::function<void(bool imported)> done = {});

    // The alert the settings pane shows for a rejected file.
    static QString incompatibleFileTitle();
    static QString incompatibleFileMessage();

    // The tray icon's flash; the shell connects it.
    void setFlashStatusIcon(std::function<void()> flash);

private:
    friend class SharedInstance<SoundManager>;
    SoundManager();
    void dropCaches();
    // Loads the chosen sound into the player, or "Tap" when it can't be played.
    bool preparePlayer();
    bool takeCustomSound(const QString &filePath, std::optional<double> duration);

    std::function<void()> m_flashStatusIcon;
    std::optional<QString> m_soundURL;
    bool m_playerLoaded = false;
    std::optional<QStringList> m_allowedExtensions;
    std::optional<QString> m_customFolder;
};
