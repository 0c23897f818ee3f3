#include "HelpAndVersion.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstring>

void answerHelpAndVersion(int argc, char *argv[], const std::function<void(QCommandLineParser &)> &describe)
{
    bool asked = false;
    for (int index = 1; index < argc; ++index) {
        for (const char *option : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
            asked = asked || std::strcmp(argv[index], option) == 0;
    }
    if (!asked)
        return;
    // The name and version come from the application object as main sets them.
    QCoreApplication console(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zorvan Scrivel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZS_VERSION));
    QCommandLineParser parser;
    describe(parser);
    parser.process(console); // prints and exits
}
