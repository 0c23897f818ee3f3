// The kept corpus of the property-list reader's fuzz targets, replayed with the unit tests.

#include "support/fuzz/CorpusReplay.h"

#include "FuzzTargets.h"

namespace {

TEST(ImportFuzzCorpusTest, propertyList)
{
    replayFuzzCorpus(QStringLiteral(ZS_FUZZ_CORPUS "/property_list"), &ImportFuzz::propertyList);
}

TEST(ImportFuzzCorpusTest, backupGroup)
{
    replayFuzzCorpus(QStringLiteral(ZS_FUZZ_CORPUS "/backup_group"), &ImportFuzz::backupGroup);
}

} // namespace
