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

std::optional<double> FakeExpansionSoundPlayer::durationOf(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    return durations.value(QFileInfo(file).fileName(), 1.0);
}
