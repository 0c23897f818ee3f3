// Replays the kept fuzz corpus through the import readers' fuzz targets, so
// every build checks the inputs that once found a fault or opened a new path.

#include "FuzzTargets.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

void replay(const char *folder, void (*target)(const uint8_t *, size_t))
{
    const QDir corpus(QStringLiteral(ZS_IMPORT_FUZZ_CORPUS) + QLatin1Char('/') + QLatin1String(folder));
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << corpus.path().toStdString();
    for (const QString &name : files) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        SCOPED_TRACE(name.toStdString());
        target(reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<size_t>(bytes.size()));
    }
}

TEST(ImportFuzzCorpusTest, propertyList)
{
    replay("property_list", &ImportFuzz::propertyList);
}

TEST(ImportFuzzCorpusTest, backupGroup)
{
    replay("backup_group", &ImportFuzz::backupGroup);
}

} // namespace
