#pragma once

#include "platform/ExpansionSoundPlayer.h"

#include <QHash>
#include <QStringList>

// Records loads and plays; files are playable when they exist, and their
// durations come from `durations` (default 1 s).
class FakeExpansionSoundPlayer : public ExpansionSoundPlayer
{
public:
    bool load(const QString &file) override;
    void play() override { played.append(loaded); }
    void durationOf(const QString &file, DurationAnswer done) override;

    QStringList loads;
    QString loaded;
    QStringList played;
    QHash<QString, double> durations;
};
