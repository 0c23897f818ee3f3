// The previewer as file managers run it, on files made to break property-list
// readers: it ends by itself, never by a signal, and a thumbnail run keeps to
// its address space.
#include "support/HostilePropertyLists.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <sys/stat.h>

namespace {

class PreviewToolTest : public IsolatedTest
{
protected:
    // The hostile files: the kept corpus and two nestings too large to keep.
    QStringList hostileFiles()
    {
        const QDir corpus(QStringLiteral(ZS_PROPERTY_LIST_CORPUS));
        QStringList files;
        for (const QString &name : corpus.entryList(QDir::Files))
            files << corpus.filePath(name);
        files << writeFile(QStringLiteral("chain.zorvanscrivel"), HostilePropertyLists::binaryChain(100'000));
        files << writeFile(QStringLiteral("nested.zorvanscrivel"), HostilePropertyLists::xmlChain(200'000));
        return files;
    }

    QProcess thumbnailer;

    void startThumbnail(const QString &path)
    {
        thumbnailer.start(
            QStringLiteral(ZS_PREVIEW_TOOL),
            {QStringLiteral("--thumbnail"), path, rootPath() + QStringLiteral("/out.png"), QStringLiteral("64")});
        ASSERT_TRUE(thumbnailer.waitForStarted());
    }
};

TEST_F(PreviewToolTest, endsNormallyOnEveryHostileFile)
{
    const QStringList files = hostileFiles();
    ASSERT_GT(files.size(), 10);
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        startThumbnail(path);
        // Far more than a run takes; the tool's own alarm would end it by a signal.
        ASSERT_TRUE(thumbnailer.waitForFinished(60'000));
        EXPECT_EQ(thumbnailer.exitStatus(), QProcess::NormalExit) << thumbnailer.readAllStandardError().toStdString();
    }
}

#if !defined(__SANITIZE_ADDRESS__)
TEST_F(PreviewToolTest, aThumbnailRunLimitsItsAddressSpace)
{
    // The tool waits at the file until it is written, so its limits can be read meanwhile.
    const QString fifo = rootPath() + QStringLiteral("/snippet.zorvanscrivel");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    startThumbnail(fifo);
    QString limits;
    for (int attempt = 0; attempt < 500 && !limits.contains(QLatin1String("1073741824")); ++attempt) {
        QFile file(QStringLiteral("/proc/%1/limits").arg(thumbnailer.processId()));
        if (file.open(QIODevice::ReadOnly))
            limits = QString::fromLatin1(file.readAll());
        QThread::msleep(20);
    }
    QFile writer(fifo);
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
    writer.write("<plist><dict/></plist>");
    writer.close();
    ASSERT_TRUE(thumbnailer.waitForFinished(60'000));
    const QString line = limits.section(QLatin1String("Max address space"), 1).section(QLatin1Char('\n'), 0, 0);
    EXPECT_EQ(line.simplified(), QStringLiteral("1073741824 1073741824 bytes")) << limits.toStdString();
}
#endif

} // namespace
