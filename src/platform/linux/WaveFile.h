#pragma once

#include <QByteArray>

#include <optional>

// The duration of a RIFF/WAVE file's audio from its header, none when the
// data is no such file.
namespace WaveFile {
std::optional<double> duration(const QByteArray &data);
}
