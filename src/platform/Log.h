#pragma once

#include <QString>

// The application's log lines, written to standard error and the system
// journal. A line reads "ERROR: #<tag> - <detail>" or "WARNING: #<tag> - <detail>";
// the tag is a short random text fixed for the call site, so a line in a
// user's log leads straight to its source.
//
// Never log typed keys, the typed-word buffer, clipboard contents or secrets.
namespace Log {

void error(const char *tag, const QString &detail);
void warning(const char *tag, const QString &detail);

// A line written exactly as given, for the few messages whose form differs
// ("ERROR: #5w6jwPPP2; Couldn't fetch Category. ...").
void line(const QString &text);

// A line written only while debug mode is on.
void debug(const QString &text);

// Debug mode: extra lines, and standard error appended to the log file from
// the moment it is switched on until the process ends.
void setDebugMode(bool enabled);
bool debugMode();

// Starts appending standard error to the log file; answers the file's path,
// or an empty string when it could not be opened.
QString redirectToLogFile();

} // namespace Log
