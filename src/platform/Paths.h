#pragma once

#include <QString>

// Where the application keeps its files, following XDG through QStandardPaths.
namespace Paths {

// The application group that names the store's container and the shared settings suite.
inline constexpr auto kGroupIdentifier = "Q4XK7N2PLM.com.halvorn-software.Zorvan-Scrivel";
// The application's own identifier; it names the folder of custom sounds.
inline constexpr auto kBundleIdentifier = "com.halvorn-software.Zorvan-Scrivel-2";
// The folder of the older store and of the debug log file.
inline constexpr auto kApplicationSupportName = "com.halvorn-software.zorvan-scrivel";
inline constexpr auto kLogFileName = "Zorvan Scrivel.log";

// $XDG_DATA_HOME (usually ~/.local/share).
QString dataHome();

// The container folder of an application group: a folder named after the
// group under the data home. Created when missing; empty when it cannot be.
QString groupContainer(const QString &groupIdentifier = QString::fromLatin1(kGroupIdentifier));

// An application-support folder: a folder of that name under the data home.
// Not created here.
QString applicationSupportFolder(const QString &name);

// The folder of the older store and the log file ("com.halvorn-software.zorvan-scrivel").
QString applicationDocumentsDirectory();

// The folder that holds the settings suites, one JSON file per suite. Created when missing.
QString settingsFolder();

// The debug log file in the application-documents folder.
QString logFilePath();

// The application's files hold the user's snippets, settings and log: its
// folders are 0700 and its files 0600, whatever the umask. Restricting only
// takes access away from others: what the owner took from themselves (a
// store made read-only) stays.
//
// Creates `path` (and missing parents) and takes the folder itself from
// others; false when it cannot be made or restricted.
bool ensurePrivateFolder(const QString &path);
// Takes an existing file from others, 0600 at most (a symbolic link is left
// alone); true when the file is missing.
bool makeFilePrivate(const QString &path);
// Restricts every application folder that exists, and the files and folders
// inside it, as an older version or another umask may have left them.
void makeApplicationFilesPrivate();

} // namespace Paths
