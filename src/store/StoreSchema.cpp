/*
 * Holds the store's schema as one SQL script per version and says which tables a version must
 * have. migrationTo hands out the script that moves a store from one version to the next. tablesOf
 * lists the tables created up to a version, adding each version's tables to those before it.
 * Version 1 creates the entities, the folder application lists, the history rows and two indexes.
 * Version 2 adds two snippet application tables. Version 3 only fills NULL snippet values and
 * creates nothing.
 */
#include "store/StoreSchema.h"

namespace {

// Version 1: the four entities, the folders' application lists and the history rows.
const char *const kVersion1
    = R"(CREATE TABLE "Category" (pk INTEGER PRIMARY KEY AUTOINCREMENT, "uuid" TEXT, "title" TEXT, "type" INTEGER, )"
      R"("sourceType" INTEGER, "sort" INTEGER, "expansionBehavior" INTEGER, "shortcutKeyCode" INTEGER, )"
      R"("shortcutModifierFlags" INTEGER, "creationDate" INTEGER, "modifiedDate" INTEGER);)"
      R"(CREATE TABLE "App" (pk INTEGER PRIMARY KEY AUTOINCREMENT, "bundleID" TEXT, "type" INTEGER, "name" TEXT);)"
      R"(CREATE TABLE "User" (pk INTEGER PRIMARY KEY AUTOINCREMENT, "savedChars" INTEGER, "savedMinutes" REAL, )"
      R"("wordsPerMinute" INTEGER);)"
      R"(CREATE TABLE "Snippet" (pk INTEGER PRIMARY KEY AUTOINCREMENT, "uuid" TEXT, "title" TEXT, )"
      R"("titleIsCustom" INTEGER, "abbreviation" TEXT, "formatted" INTEGER, "caseSensitivityType" INTEGER, )"
      R"("executesAsJavaScript" INTEGER, "useCount" INTEGER, "creationDate" INTEGER, "modifiedDate" INTEGER, )"
      R"("deletionDate" INTEGER, "plainText" TEXT, "text" BLOB, "numberOFImagesString" TEXT, )"
      R"("category" INTEGER REFERENCES "Category"(pk) ON DELETE SET NULL);)"
      R"(CREATE TABLE "CategoryAllowedApps" (owner INTEGER NOT NULL REFERENCES "Category"(pk) ON DELETE CASCADE, )"
      R"(target INTEGER NOT NULL REFERENCES "App"(pk) ON DELETE CASCADE, PRIMARY KEY (owner, target));)"
      R"(CREATE TABLE "CategoryBlockedApps" (owner INTEGER NOT NULL REFERENCES "Category"(pk) ON DELETE CASCADE, )"
      R"(target INTEGER NOT NULL REFERENCES "App"(pk) ON DELETE CASCADE, PRIMARY KEY (owner, target));)"
      R"(CREATE INDEX SnippetCategory ON Snippet(category);)"
      R"(CREATE TABLE HistoryTransaction (id INTEGER PRIMARY KEY AUTOINCREMENT, author TEXT NOT NULL, )"
      R"(timestamp INTEGER NOT NULL);)"
      R"(CREATE TABLE HistoryChange (id INTEGER PRIMARY KEY AUTOINCREMENT, )"
      R"(transactionId INTEGER NOT NULL REFERENCES HistoryTransaction(id) ON DELETE CASCADE, )"
      R"(entity TEXT NOT NULL, objectId INTEGER NOT NULL, changeType INTEGER NOT NULL, properties TEXT);)"
      R"(CREATE INDEX HistoryChangeTransaction ON HistoryChange(transactionId);)";

// Version 2: the snippet's allowed and blocked applications.
const char *const kVersion2
    = R"(CREATE TABLE "SnippetAllowedApps" (owner INTEGER NOT NULL REFERENCES "Snippet"(pk) ON DELETE CASCADE, )"
      R"(target INTEGER NOT NULL REFERENCES "App"(pk) ON DELETE CASCADE, PRIMARY KEY (owner, target));)"
      R"(CREATE TABLE "SnippetBlockedSnippets" (owner INTEGER NOT NULL REFERENCES "Snippet"(pk) ON DELETE CASCADE, )"
      R"(target INTEGER NOT NULL REFERENCES "App"(pk) ON DELETE CASCADE, PRIMARY KEY (owner, target));)";

// Version 3: snippets that imports left without the values of a new snippet
// (NULL type, case rule, script flag, use count and text) get them.
const char *const kVersion3 = R"(UPDATE "Snippet" SET "formatted" = 0 WHERE "formatted" IS NULL;)"
                              R"(UPDATE "Snippet" SET "caseSensitivityType" = 0 WHERE "caseSensitivityType" IS NULL;)"
                              R"(UPDATE "Snippet" SET "executesAsJavaScript" = 0 WHERE "executesAsJavaScript" IS NULL;)"
                              R"(UPDATE "Snippet" SET "useCount" = 0 WHERE "useCount" IS NULL;)"
                              R"(UPDATE "Snippet" SET "plainText" = '' WHERE "plainText" IS NULL AND "text" IS NULL;)";

} // namespace

namespace StoreSchema {

// Each script holds several statements joined by semicolons. A version 1 store is brought to
// version 3 with migrationTo(2) and then migrationTo(3). A version without a case, such as 0 or 4,
// gives an empty string, so a loop that runs past kCurrentVersion finds nothing to run.
QString migrationTo(int version)
{
    switch (version) {
    case 1:
        // The scripts are plain ASCII, so Latin-1 decoding keeps them exactly as written.
        return QString::fromLatin1(kVersion1);
    case 2:
        return QString::fromLatin1(kVersion2);
    case 3:
        return QString::fromLatin1(kVersion3);
    default:
        return {};
    }
}

// Each version's tables are added only once version reaches it, so the list grows with the
// version. Version 1 has 8 tables and version 2 has 10. Version 3 creates none, so 3 and above
// also give 10, and 0 or less gives an empty list. The two indexes are not tables and are not
// listed.
QStringList tablesOf(int version)
{
    QStringList tables;
    // These are the tables the version 1 script creates, the two history tables included.
    if (version >= 1)
        tables << QStringLiteral("Category") << QStringLiteral("App") << QStringLiteral("User")
               << QStringLiteral("Snippet") << QStringLiteral("CategoryAllowedApps")
               << QStringLiteral("CategoryBlockedApps") << QStringLiteral("HistoryTransaction")
               << QStringLiteral("HistoryChange");
    if (version >= 2)
        tables << QStringLiteral("SnippetAllowedApps") << QStringLiteral("SnippetBlockedSnippets");
    return tables;
}

} // namespace StoreSchema
