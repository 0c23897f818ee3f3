#pragma once

#include <QStringList>

class QCommandLineParser;
class QCoreApplication;

// The application's description, options and arguments.
void describeOptions(QCommandLineParser &parser);

// The files and folders named on the command line, to import: absolute
// paths of the ones that exist (local file URLs included); each one that
// doesn't is named on standard error. An unknown option ends the process
// with its error.
QStringList filesFromCommandLine(const QCoreApplication &application);
