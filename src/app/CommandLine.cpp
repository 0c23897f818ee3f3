#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>
#include <cstring>

namespace {

void describeOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine", "Expands abbreviations typed in any application into your snippets."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QCoreApplication::translate("CommandLine", "Snippet files to import."),
                                 QStringLiteral("[files...]"));
}

// A local file URL (as file managers hand them over) or a path.
QString localPath(const QString &argument)
{
    if (argument.startsWith(QLatin1String("file:"))) {
        const QUrl url(argument);
        return url.isLocalFile() ? url.toLocalFile() : QString();
    }
    return argument;
}

} // namespace

void answerHelpAndVersion(int argc, char *argv[])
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
    describeOptions(parser);
    parser.process(console); // prints and exits
}

QStringList filesFromCommandLine(const QCoreApplication &application)
{
    QCommandLineParser parser;
    describeOptions(parser);
    parser.process(application);

    QStringList files;
    for (const QString &argument : parser.positionalArguments()) {
        const QFileInfo file(localPath(argument));
        // A backup of the other expander is a folder.
        if (!file.filePath().isEmpty() && (file.isFile() || file.isDir())) {
            files.append(file.absoluteFilePath());
            continue;
        }
        const QString message = QCoreApplication::translate("CommandLine", "%1: no such file: %2\n")
                                    .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName(), argument);
        std::fputs(qPrintable(message), stderr);
    }
    return files;
}
