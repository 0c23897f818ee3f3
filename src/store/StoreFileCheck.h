#pragma once

#include <QString>
#include <QStringList>

// Looks at a store file before anything is written to it. A file that is not
// a readable store of a known version is refused and left exactly as it is;
// a write-ahead log (and its index) that does not belong to the store is
// moved aside, never merged into it.
struct StoreFileCheck {
    bool usable = false;
    QString error; // why the file is refused
    QStringList movedAside; // where stray companion files went

    static StoreFileCheck run(const QString &storePath);

    // Copies the store and its write-ahead log, when it has one, to `copy`.
    static bool copyWithLog(const QString &storePath, const QString &copy);
    // Why the store can't be written to (its folder or one of its files, and
    // the system's reason), or empty when it can.
    static QString unwritableReason(const QString &storePath);
};
