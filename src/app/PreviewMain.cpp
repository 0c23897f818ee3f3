// zorvan-scrivel-preview: shows one own snippet file, or renders it as a
// thumbnail for file managers. Files come from anywhere: reading is bounded
// in size and pictures, the process ends itself after a time limit, and a
// thumbnail run may not grow past a fixed address space.

#include "HelpAndVersion.h"
#include "extensions/preview/SnippetFilePreview.h"
#include "shell/NamedAssets.h"
#include "shell/ReadablePlaceholder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>
#include <QImageReader>

#include <sys/resource.h>

#include <unistd.h>

namespace {

// Pictures in a snippet are decoded only up to this many megabytes.
constexpr int kImageAllocationLimitMb = 64;
// A file that takes longer than this to read is given up on; the limit ends
// once the window is shown.
constexpr unsigned kTimeLimitSeconds = 20;
// A thumbnail run reserves about 400 MB of address space; past this an
// allocation fails instead of the machine running short of memory.
constexpr rlim_t kThumbnailAddressSpaceBytes = 1024ULL * 1024 * 1024;

bool wantsThumbnail(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--thumbnail") == 0)
            return true;
    return false;
}

// AddressSanitizer reserves terabytes of address space up front: its builds keep no limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceLimited = false;
#else
constexpr bool kAddressSpaceLimited = true;
#endif
#else
constexpr bool kAddressSpaceLimited = true;
#endif

// Never raises a limit the process was given.
void limitAddressSpace()
{
    rlimit limit{};
    if (!kAddressSpaceLimited || ::getrlimit(RLIMIT_AS, &limit) != 0)
        return;
    limit.rlim_cur = std::min(limit.rlim_cur, kThumbnailAddressSpaceBytes);
    limit.rlim_max = std::min(limit.rlim_max, kThumbnailAddressSpaceBytes);
    ::setrlimit(RLIMIT_AS, &limit);
}

// The thumbnailer's "SIZE": the longest side of the picture.
int thumbnailSide(const QString &size)
{
    bool ok = false;
    const int side = size.toInt(&ok);
    return ok && side > 0 && side <= 1024 ? side : 256;
}

const QString kThumbnailOption = QStringLiteral("thumbnail");

void describeOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QApplication::translate("main", "Shows a Zorvan Scrivel snippet file."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        kThumbnailOption,
        QApplication::translate("main", "Renders FILE as a PNG picture of SIZE pixels into OUTPUT.")));
    parser.addPositionalArgument(QStringLiteral("file"), QApplication::translate("main", "The snippet file."),
                                 QStringLiteral("FILE [OUTPUT SIZE]"));
}

} // namespace

int main(int argc, char *argv[])
{
    // SIGALRM's default action ends the process: nothing can keep it busy for good.
    ::alarm(kTimeLimitSeconds);
    answerHelpAndVersion(argc, argv, describeOptions);
    // Thumbnails are drawn without a display.
    if (wantsThumbnail(argc, argv)) {
        limitAddressSpace();
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorvan Scrivel"));
    QApplication::setApplicationVersion(QStringLiteral(ZS_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("zorvan-scrivel-preview"));
    QApplication::setWindowIcon(NamedImages::appIcon());
    keepPlaceholderTextReadable(application);
    QImageReader::setAllocationLimit(kImageAllocationLimitMb);

    QCommandLineParser parser;
    describeOptions(parser);
    parser.process(application);
    const QStringList arguments = parser.positionalArguments();
    const bool thumbnail = parser.isSet(kThumbnailOption);
    if (arguments.isEmpty() || (thumbnail && arguments.size() < 2))
        parser.showHelp(1);

    SnippetFilePreview preview;
    const bool shown = preview.preparePreviewOfFile(arguments.first());
    if (thumbnail) {
        if (!shown)
            return 1;
        return preview.thumbnail(thumbnailSide(arguments.value(2))).save(arguments.at(1), "PNG") ? 0 : 1;
    }
    preview.showWindow(arguments.first());
    return application.exec();
}
