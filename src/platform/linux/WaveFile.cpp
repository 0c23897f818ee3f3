#include "platform/linux/WaveFile.h"

#include <QtEndian>

namespace WaveFile {

std::optional<double> duration(const QByteArray &data)
{
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE")
        return std::nullopt;
    quint32 byteRate = 0;
    qsizetype offset = 12;
    while (offset + 8 <= data.size()) {
        const QByteArray id = data.mid(offset, 4);
        const quint32 size = qFromLittleEndian<quint32>(data.constData() + offset + 4);
        const qsizetype body = offset + 8;
        if (id == "fmt " && body + 12 <= data.size())
            byteRate = qFromLittleEndian<quint32>(data.constData() + body + 8);
        else if (id == "data")
            return byteRate == 0 ? std::nullopt : std::optional<double>(double(size) / byteRate);
        offset = body + size + (size & 1U);
    }
    return std::nullopt;
}

} // namespace WaveFile
