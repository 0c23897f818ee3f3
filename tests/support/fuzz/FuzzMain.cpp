// libFuzzer entry for one reader's fuzz target, chosen at build time
// (ZS_FUZZ_TARGET, declared in the FuzzTargets.h of the fuzzer's folder).

#include "support/fuzz/FuzzApplication.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ZS_FUZZ_TARGET(data, size);
    return 0;
}
