#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QMimeData;

// A picture file handed in to become part of an image snippet.
struct PictureFile {
    QByteArray contents;
    // Its uniform type, told by its first bytes.
    QString fileType;
};

namespace PictureFiles {

// Files larger than this are refused before they are read: no picture a
// snippet holds comes near it.
inline constexpr qint64 kMaximumBytes = 64LL * 1024 * 1024;

// The picture in the file at `path`, told by its contents rather than its
// name; none, with `reason` a sentence naming the file, when it cannot be
// read or holds no picture.
std::optional<PictureFile> read(const QString &path, QString *reason);
// The picture `contents` hold, by their first bytes; none when they hold
// no picture or are larger than the limit.
std::optional<PictureFile> fromContents(const QByteArray &contents);
// The clipboard's picture: its own bytes where a picture type is offered,
// else the image it holds as PNG.
std::optional<PictureFile> fromMimeData(const QMimeData &data);
// Whether the file's contents start as a picture's do; false when it cannot be read.
bool isPicture(const QString &path);

} // namespace PictureFiles
