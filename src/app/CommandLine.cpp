/*
 * Describes the program's command line to a QCommandLineParser and turns the positional arguments
 * into absolute paths of existing files or folders, in the order given. Each argument may be a
 * plain path or a local file URL. Any argument that names nothing existing is reported on standard
 * error and skipped.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>

void describeOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine", "Expands abbreviations typed in any application into your snippets."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QCoreApplication::translate("CommandLine", "Snippet files and pictures to import."),
                                 QStringLiteral("[files...]"));
}

namespace {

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

QStringList filesFromCommandLine(const QCoreApplication &application)
{
    QCommandLineParser parser;
    describeOptions(parser);
    // process() prints and exits on help, version or an unknown option.
    parser.process(application);

    QStringList files;
    for (const QString &argument : parser.positionalArguments()) {
        const QFileInfo file(localPath(argument));
        // A backup of the other expander is a folder.
        if (!file.filePath().isEmpty() && (file.isFile() || file.isDir())) {
            // Relative paths are made absolute against the current directory.
            files.append(file.absoluteFilePath());
            continue;
        }
        // Names the program by its executable's file name and quotes the argument as typed, not as
        // resolved.
        const QString message = QCoreApplication::translate("CommandLine", "%1: no such file: %2\n")
                                    .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName(), argument);
        std::fputs(qPrintable(message), stderr);
    }
    return files;
}
