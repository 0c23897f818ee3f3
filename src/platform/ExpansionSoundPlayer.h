#pragma once

#include <QString>

#include <functional>
#include <optional>

// Plays the short expansion sound. No audio device must never block or end
// the process: playing then does nothing.
class ExpansionSoundPlayer
{
public:
    virtual ~ExpansionSoundPlayer() = default;

    // Makes the file (a path or a "qrc:" / ":/" resource) the sound to play;
    // false when it is missing or not playable audio.
    virtual bool load(const QString &file) = 0;
    virtual void play() = 0;

    // The duration of an audio file in seconds, or none when it isn't
    // playable audio, handed to `done` later on the calling (GUI) thread:
    // a compressed file is probed by the media backend, which takes a while.
    using DurationAnswer = std::function<void(std::optional<double> seconds)>;
    virtual void durationOf(const QString &file, DurationAnswer done) = 0;
};
