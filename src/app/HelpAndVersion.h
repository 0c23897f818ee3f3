#pragma once

#include <functional>

class QCommandLineParser;

// Answers "--help" and "--version" (and "-h", "-v") on standard output and
// ends the process, before a display is needed: one may ask from a console
// without one. `describe` adds the program's description, options and
// arguments to the parser. Call first thing in main.
void answerHelpAndVersion(int argc, char *argv[], const std::function<void(QCommandLineParser &)> &describe);
