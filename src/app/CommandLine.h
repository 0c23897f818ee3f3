#pragma once

#include <QStringList>

class QCoreApplication;

// Answers "--help" and "--version" (and "-h", "-v") on standard output and
// ends the process, before a display is needed: one may ask from a console
// without one. Call first thing in main.
void answerHelpAndVersion(int argc, char *argv[]);

// The files and folders named on the command line, to import: absolute
// paths of the ones that exist (local file URLs included); each one that
// doesn't is named on standard error. An unknown option ends the process
// with its error.
QStringList filesFromCommandLine(const QCoreApplication &application);
