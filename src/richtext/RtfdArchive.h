#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The flattened RTFD archive: a folder of files serialized into one block
// that begins with "rtfd". An RTFD holds its text as "TXT.rtf" and one file
// per attachment.
//
// Layout (little-endian 32-bit numbers): "rtfd", 0, then a folder record:
// 3 (folder), the number of entries N, N names (length + bytes, UTF-8), N
// record lengths, and N records: 1 (file) with a length and the bytes (or
// 0x80000000, the length and a number of padding bytes that come first), or
// 3 with a nested folder. The entries "." (attributes),
// "__@PreferredName@__" and "__@UTF8PreferredName@__" describe the folder
// itself. The reader takes the files of the top folder and accepts both
// length forms; a nested folder that wraps a single file as ".." reads as
// that file. Damaged data gives the files read before the damage.
struct RtfdArchive {
    struct File {
        QString name; // as stored: may be anything, check before using it as a path
        QByteArray contents;
    };

    QList<File> files;

    // The RTF text: "TXT.rtf", or else the first file ending in ".rtf".
    std::optional<QByteArray> rtf() const;

    // More entries than this (in all its folders together) and the archive
    // is refused before any of them is read.
    static constexpr quint32 maxEntries = 1'000;

    // Nothing when the data is no RTFD archive at all, or one of more than
    // `maxEntries` entries (`tooManyEntries` then tells); `damaged` tells
    // whether the data ended early or was inconsistent.
    static std::optional<RtfdArchive> parse(const QByteArray &data, bool *damaged = nullptr,
                                            bool *tooManyEntries = nullptr);
    QByteArray serialize() const;
};
