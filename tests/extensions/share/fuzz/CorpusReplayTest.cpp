// The kept corpus of the share tool's input fuzz target, replayed with the unit tests.

#include "support/fuzz/CorpusReplay.h"

#include "FuzzTargets.h"

namespace {

TEST(ShareFuzzCorpusTest, share_input)
{
    replayFuzzCorpus(QStringLiteral(ZS_FUZZ_CORPUS), &ShareFuzz::share_input);
}

} // namespace
