#pragma once

#include "platform/ExpansionSoundPlayer.h"

#include <memory>

class QAudioOutput;
class QMediaPlayer;
class QSoundEffect;

// WAVE sounds through QSoundEffect (low latency); other audio files
// (MP3, AAC, AIFF) through QMediaPlayer.
class QtExpansionSoundPlayer : public ExpansionSoundPlayer
{
public:
    QtExpansionSoundPlayer();
    ~QtExpansionSoundPlayer() override;

    bool load(const QString &file) override;
    void play() override;
    void durationOf(const QString &file, DurationAnswer done) override;

private:
    std::unique_ptr<QSoundEffect> m_effect;
    std::unique_ptr<QMediaPlayer> m_mediaPlayer;
    std::unique_ptr<QAudioOutput> m_audioOutput;
    bool m_useEffect = true;
};
