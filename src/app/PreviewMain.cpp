// zorvan-scrivel-preview: shows one own snippet file, or renders it as a
// thumbnail for file managers. Files come from anywhere: reading is bounded
// in size and pictures, the process ends itself after a time limit, and a
// thumbnail run may not grow past a fixed address space.

#include "extensions/preview/PreviewViewController.h"
#include "shell/NamedAssets.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImageReader>
#include <QPixmap>

#include <sys/resource.h>

#include <unistd.h>

namespace {

// Pictures in a snippet are decoded only up to this many megabytes.
constexpr int kImageAllocationLimitMb = 64;
// A file that takes longer than this to read is given up on.
constexpr unsigned kTimeLimitSeconds = 20;
// A thumbnail run reserves about 400 MB of address space; past this an
// allocation fails instead of the machine running short of memory.
constexpr rlim_t kThumbnailAddressSpaceBytes = 1024ULL * 1024 * 1024;
constexpr int kPreviewWidth = 600;
constexpr int kPreviewHeight = 400;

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

} // namespace

int main(int argc, char *argv[])
{
    // SIGALRM's default action ends the process: nothing can keep it busy for good.
    ::alarm(kTimeLimitSeconds);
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
    QImageReader::setAllocationLimit(kImageAllocationLimitMb);

    QCommandLineParser parser;
    parser.setApplicationDescription(QApplication::translate("main", "Shows a Zorvan Scrivel snippet file."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption thumbnail(
        QStringLiteral("thumbnail"),
        QApplication::translate("main", "Renders FILE as a PNG picture of SIZE pixels into OUTPUT."));
    parser.addOption(thumbnail);
    parser.addPositionalArgument(QStringLiteral("file"), QApplication::translate("main", "The snippet file."),
                                 QStringLiteral("FILE [OUTPUT SIZE]"));
    parser.process(application);
    const QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty() || (parser.isSet(thumbnail) && arguments.size() < 2))
        parser.showHelp(1);

    PreviewViewController preview;
    const bool shown = preview.preparePreviewOfFile(arguments.first());
    if (parser.isSet(thumbnail)) {
        if (!shown)
            return 1;
        preview.resize(kPreviewWidth, kPreviewHeight);
        const int side = thumbnailSide(arguments.value(2));
        const QPixmap picture = preview.grab().scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return picture.save(arguments.at(1), "PNG") ? 0 : 1;
    }
    preview.setWindowTitle(arguments.first());
    preview.resize(kPreviewWidth, kPreviewHeight);
    preview.show();
    return application.exec();
}
