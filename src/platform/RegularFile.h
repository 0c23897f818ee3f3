#pragma once

#include <QFile>
#include <QString>

namespace RegularFile {

// Opens `path` for reading only when it is a regular file. A FIFO, a device
// or a socket is refused at once: opening a FIFO for reading waits for a
// writer, and reading one waits for its data, both without end when none
// comes. False otherwise, with `problem` saying why in a clause for a
// sentence ("it is not a regular file").
bool openForReading(QFile &file, const QString &path, QString *problem);

} // namespace RegularFile
