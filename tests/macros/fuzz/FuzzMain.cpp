// libFuzzer entry for one of the macro engine's targets, chosen at build time.

#include "FuzzTargets.h"
#include "macros/DateFormatting.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    DateFormatting::setEnvironmentForTesting("en_US", "UTC");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ZS_FUZZ_TARGET(data, size);
    return 0;
}
