#pragma once

#include <QString>
#include <QStringList>

// Brings older data over once, before the store is first loaded: the whole
// container of the previous application group with two of its shared
// settings, and otherwise a copy of the older store of the
// application-support folder.
class GroupIDMigrator
{
public:
    static GroupIDMigrator &shared();

    const QString macGroupID = QStringLiteral("Q4XK7N2PLM.com.halvorn-software.Zorvan-Scrivel");
    const QString iosGroupID = QStringLiteral("group.com.halvorn-software.Zorvan-Scrivel");

    // Whether the previous group's container holds a store.
    bool oldVersionExists() const;
    // Whether the current group's container holds a store.
    bool migrationHasBeenDoneBefore() const;
    // Copies the previous group's container and carries its settings over.
    void migrate();
    // Copies a folder's contents into another, replacing files of the same
    // name; entries named in `skipped` are left out (this level only). False on a failure.
    static bool copyFolderContents(const QString &source, const QString &destination, const QStringList &skipped = {});

    // The older store ("Zorvan_Scrivels.sqlite" and companions) copied to
    // `storePath` when it exists.
    static void copyOlderStore(const QString &storePath);
    // A store file with its "-shm" and "-wal" companions copied as one: the
    // copy is made in a temporary folder next to `target` and moved into place
    // only when every file copied; on failure nothing of it is left.
    static bool copyStoreFiles(const QString &source, const QString &target, QString *error);
};
