// The kept corpus of the image decoder's fuzz target, replayed with the unit tests.

#include "support/fuzz/CorpusReplay.h"

#include "FuzzTargets.h"

namespace {

TEST(ImageFuzzCorpusTest, image_decode)
{
    replayFuzzCorpus(QStringLiteral(ZS_FUZZ_CORPUS), &ImageFuzz::image_decode);
}

} // namespace
