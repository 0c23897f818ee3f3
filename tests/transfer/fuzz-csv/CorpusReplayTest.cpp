// The kept corpus of the CSV reader's fuzz target, replayed with the unit tests.

#include "support/fuzz/CorpusReplay.h"

#include "FuzzTargets.h"

namespace {

TEST(CsvFuzzCorpusTest, csv)
{
    replayFuzzCorpus(QStringLiteral(ZS_FUZZ_CORPUS), &CsvFuzz::csv);
}

} // namespace
