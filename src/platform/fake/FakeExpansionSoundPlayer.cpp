/*
 * Every load attempt is recorded, failures included. A missing file fails to load and has no
 * duration; otherwise its duration comes from `durations` by file name, one second by default.
 */
#include "platform/fake/FakeExpansionSoundPlayer.h"

#include <QFile>
#include <QFileInfo>

bool FakeExpansionSoundPlayer::load(const QString &file)
{
    loads.append(file);
    if (!QFileInfo(file).isFile())
        return false;
    loaded = file;
    return true;
}

void FakeExpansionSoundPlayer::durationOf(const QString &file, DurationAnswer done)
{
    if (!QFileInfo(file).isFile())
        done(std::nullopt);
    else
        done(durations.value(QFileInfo(file).fileName(), 1.0));
}
