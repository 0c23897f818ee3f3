/*
 * Keeps the user's clipboard in a private file in the group container while an insertion has
 * replaced it, so a later start can put it back. `keep` writes a header (magic, version, entry
 * count) and each entry's type and data to a ".new" file, then renames it over the real one.
 * `release` deletes the file. `takeLeftOver` returns the entries only when magic and version match
 * and every read succeeds, and deletes the file either way.
 */
#include "typing/ClipboardSafekeeping.h"

#include "platform/Log.h"
#include "platform/Paths.h"

#include <QDataStream>
#include <QFile>

#include <cstdio>

namespace ClipboardSafekeeping {

namespace {

constexpr quint32 kMagic = 0x5a53'4342; // "ZSCB"
constexpr quint32 kVersion = 1;
// Owner read and write only, the 0600 rights the header promises.
constexpr auto kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

QString filePath()
{
    return Paths::groupContainer() + QStringLiteral("/clipboard-during-insertion");
}

bool keep(const ClipboardContent &content)
{
    // Written beside the file and renamed over it: a kill mid-write never
    // leaves a damaged file in place of the clipboard kept before.
    QFile file(filePath() + QStringLiteral(".new"));
    // Created private; an older file left with other rights is made private first.
    if ((file.exists() && !file.setPermissions(kPrivate))
        || !file.open(QIODevice::WriteOnly | QIODevice::Truncate, kPrivate)) {
        Log::warning("cL1pK33",
                     QStringLiteral("Couldn't keep the clipboard in %1: %2").arg(file.fileName(), file.errorString()));
        return false;
    }
    QDataStream out(&file);
    // The count goes first as a quint32 so the reader knows how many type/data pairs to read.
    out << kMagic << kVersion << static_cast<quint32>(content.size());
    for (const ClipboardEntry &entry : content)
        out << entry.type << entry.data;
    // POSIX rename replaces an existing file in one step, so a reader sees either the old file or
    // the new one.
    if (out.status() != QDataStream::Ok || !file.flush()
        || ::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(filePath()).constData()) != 0) {
        Log::warning("cL1pK3w",
                     QStringLiteral("Couldn't keep the clipboard in %1: %2").arg(file.fileName(), file.errorString()));
        // The partial ".new" file is dropped so it isn't left beside the kept clipboard.
        file.remove();
        return false;
    }
    return true;
}

void release()
{
    QFile::remove(filePath());
}

std::optional<ClipboardContent> takeLeftOver()
{
    QFile file(filePath());
    if (!file.exists())
        return std::nullopt;
    std::optional<ClipboardContent> content;
    if (file.open(QIODevice::ReadOnly)) {
        QDataStream in(&file);
        quint32 magic = 0, version = 0, count = 0;
        in >> magic >> version >> count;
        if (magic == kMagic && version == kVersion) {
            ClipboardContent entries;
            // Stops at the first failed read: a file claiming 3 entries but holding 2 leaves the
            // status not Ok, and no content is returned.
            for (quint32 index = 0; index < count && in.status() == QDataStream::Ok; ++index) {
                ClipboardEntry entry;
                in >> entry.type >> entry.data;
                entries.append(entry);
            }
            if (in.status() == QDataStream::Ok)
                content = entries;
        }
        file.close();
    }
    if (!content)
        Log::warning("cL1pBad",
                     QStringLiteral("The clipboard kept during an insertion that was cut short can't be read."));
    // Removed even when unreadable, so a damaged file is reported once, not at every start.
    file.remove();
    return content;
}

} // namespace ClipboardSafekeeping
