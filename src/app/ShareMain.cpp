// zorvan-scrivel-share: turns text handed over by another program into a new
// snippet in the shared store. The running application shows it through the
// store's history merge.

#include "HelpAndVersion.h"
#include "extensions/share/ShareForm.h"
#include "extensions/share/SharedText.h"
#include "shell/NamedAssets.h"
#include "shell/ReadablePlaceholder.h"
#include "shell/ScreenFit.h"
#include "store/PersistenceController.h"

#include <QApplication>
#include <QClipboard>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTextDocument>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace {

// Exit codes: 0 added, 1 cancelled, 2 nothing could be read or stored.
constexpr int kCancelled = 1;
constexpr int kFailed = 2;

// Whether standard input was handed text: a pipe (some shells join a
// pipeline with a socket pair) or a file. A desktop, a launcher or a key
// binding starts the tool on /dev/null, a terminal on its tty: then the
// clipboard holds what the user means.
bool standardInputIsGiven()
{
    struct stat input {};
    if (::fstat(STDIN_FILENO, &input) != 0)
        return false;
    return S_ISFIFO(input.st_mode) || S_ISREG(input.st_mode) || S_ISSOCK(input.st_mode);
}

bool readInput(const QStringList &files, bool inputGiven, QTextDocument &text, std::optional<PictureFile> &picture,
               QString *error)
{
    if (!files.isEmpty() && files.first() != QLatin1String("-"))
        return SharedText::readFile(files.first(), text, picture, error);
    if (!files.isEmpty() || inputGiven)
        return SharedText::readStandardInput(text, picture, error);
    if (const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData())
        SharedText::readMimeData(*clipboard, text, picture);
    return true;
}

void describeOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QApplication::translate("main",
                                "Adds text or a picture to Zorvan Scrivel as a new snippet: what FILE holds, what "
                                "standard input holds (\"-\", piped or redirected from a file), or else what the "
                                "clipboard holds."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QApplication::translate("main", "A text file or a picture to add."),
                                 QStringLiteral("[FILE]"));
}

} // namespace

int main(int argc, char *argv[])
{
    // Asked before anything opens a file: started with standard input closed,
    // the display's connection would be the first file opened and take its place.
    const bool inputGiven = standardInputIsGiven();
    answerHelpAndVersion(argc, argv, describeOptions);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorvan Scrivel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zorvan Scrivel"));
    QApplication::setApplicationVersion(QStringLiteral(ZS_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("zorvan-scrivel-share"));
    QApplication::setWindowIcon(NamedImages::appIcon());
    keepPlaceholderTextReadable(application);

    QCommandLineParser parser;
    describeOptions(parser);
    parser.process(application);

    QTextDocument text;
    std::optional<PictureFile> picture;
    QString error;
    if (!readInput(parser.positionalArguments(), inputGiven, text, picture, &error)) {
        QMessageBox::warning(nullptr, QApplication::translate("main", "Nothing Added"), error);
        return kFailed;
    }

    PersistenceController::setMigratesOlderData(false);
    ShareForm form(PersistenceController::shared());
    if (!form.loadView(&error)) {
        QMessageBox::warning(nullptr, QApplication::translate("main", "Snippets Unavailable"), error);
        return kFailed;
    }
    if (picture)
        form.setSharedPicture(*picture);
    else
        form.setSharedText(text);
    std::optional<int> result;
    // The first end counts: closing the window after Add is no cancel.
    QObject::connect(&form, &ShareForm::finished, &application, [&result](bool added) {
        if (!result)
            result = added ? 0 : kCancelled;
        QCoreApplication::quit();
    });
    // Closing the window cancels, as the Cancel button does.
    QObject::connect(&application, &QGuiApplication::lastWindowClosed, &form, &ShareForm::cancel);
    fitWithinScreen(&form);
    form.show();
    application.exec();
    return result.value_or(kCancelled);
}
