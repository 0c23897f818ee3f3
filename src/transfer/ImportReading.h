#pragma once

#include "transfer/SnippetImporter.h"

#include "transfer/PreparedRecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QUrl>

#include <functional>
#include <optional>

// The part of an import that runs off the main thread: reading the files and
// each record's text. Nothing here touches the store or a window, so that a
// file of any size never holds up the windows; the main thread makes the
// snippets of what it gives.
namespace ImportReading {

// Imports that read less than this many bytes are read at once: they end
// before the call that asked for them returns, as a few snippets dropped on
// a folder should. Larger ones are read on a thread of their own.
constexpr qint64 readAtOnceBytes = 1024 * 1024;
// Whether the files (a backup folder: its items) hold less than readAtOnceBytes.
bool smallFiles(const QList<QUrl> &urls);
// An import reads its files in portions of about this many bytes (at least
// one file each): the snippets of a portion are made and saved before the
// next is read, so that however many big files an import takes, the texts
// of one portion are in memory at a time.
constexpr qint64 portionBytes = 32 * 1024 * 1024;
// Whether the records' strings and data hold less than readAtOnceBytes.
bool smallRecords(const QList<SnippetRecord> &records);

struct Options {
    bool asPlainText = false;
    // The attributes of a new plain-text snippet's text (read on the main thread).
    QTextCharFormat plainTextAttributes;
};

// What the files of one portion gave: the records of each target in the
// files' order, and a sentence for each file (or backup group) that gave
// nothing.
struct Result {
    struct Group {
        // The folder of a backup group; none: the import's chosen folder.
        std::optional<QString> folderTitle;
        QList<PreparedRecord> records;
    };
    QList<Group> groups;
    QStringList problems;
    // Where the next portion starts: the number of files once all are read.
    qsizetype next = 0;
};

// The extension that tells a file's kind ("csv"), or empty.
QString extensionOf(const QString &path);
// The records of an array value, or none when any element is no dictionary.
std::optional<QList<SnippetRecord>> recordsOf(const QVariant &value);
// Whether a record's value is a number (property lists keep Booleans and numbers apart).
bool isNumber(const QVariant &value);

// The options for an import: call on the main thread.
Options optionsFor(bool asPlainText);

PreparedText prepareText(const SnippetRecord &record, const Options &options);
QList<PreparedRecord> prepareRecords(QList<SnippetRecord> records, const Options &options);

// Reads the portion of the files that starts at `from`: files up to
// portionBytes together, and at least one (CSV files are left to the CSV
// options window). `reading` is told the path of each file as it is read.
Result readPortion(const QList<QUrl> &urls, qsizetype from, const Options &options,
                   const std::function<void(const QString &path)> &reading = {});

} // namespace ImportReading
