#pragma once

#include <QByteArray>
#include <QString>

// Files the application hands to other programs (dragged-out snippets,
// images for previews) live in a folder only this user can enter.
namespace PrivateFiles {

// "<runtime or cache folder>/zorvan-scrivel/<name>", created with mode 0700;
// empty when it cannot be made safely (a symbolic link or another owner on the way).
QString folder(const QString &name);

// Writes `data` to `path` through a temporary file and a rename, never
// through a symbolic link; false with `error` on failure.
bool writeFile(const QString &path, const QByteArray &data, QString *error);

} // namespace PrivateFiles
