// A fuzz target's program where libFuzzer is not built: it runs the target
// (ZS_FUZZ_TARGET) once on every file of the folders and files named, so
// that every build checks the inputs that once found a fault or opened a
// new path. A broken invariant aborts; the last file named is the culprit.
// An input that takes the program past libFuzzer's memory limit fails too.

#include "support/fuzz/FuzzApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <vector>

namespace {

// libFuzzer's default -rss_limit_mb.
constexpr qint64 memoryLimitKilobytes = 2048 * 1024;

// The most memory the program has held so far (VmHWM), in kilobytes.
qint64 peakMemoryKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The files to replay for one argument: a folder's files by name, or the file itself.
QStringList inputsOf(const QString &argument)
{
    if (!QFileInfo(argument).isDir())
        return {argument};
    const QDir folder(argument);
    QStringList files;
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name))
        files << folder.filePath(name);
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    startFuzzApplication(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: %s <corpus folder or file>...\n", argv[0]);
        return 2;
    }
    int replayed = 0;
    for (const QString &argument : arguments) {
        const QStringList inputs = inputsOf(argument);
        if (inputs.isEmpty()) {
            std::fprintf(stderr, "%s holds no inputs\n", qPrintable(argument));
            return 1;
        }
        for (const QString &path : inputs) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "%s can't be read: %s\n", qPrintable(path), qPrintable(file.errorString()));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            std::printf("%s\n", qPrintable(path));
            std::fflush(stdout);
            // A copy of exactly its size, so that a read past the input is caught under the sanitizers.
            const std::vector<uint8_t> input(bytes.cbegin(), bytes.cend());
            ZS_FUZZ_TARGET(input.data(), input.size());
            if (const qint64 peak = peakMemoryKilobytes(); peak > memoryLimitKilobytes) {
                std::fprintf(stderr, "%s took the program to %lld MB\n", qPrintable(path), peak / 1024);
                return 1;
            }
            ++replayed;
        }
    }
    std::printf("replayed %d files\n", replayed);
    return 0;
}
