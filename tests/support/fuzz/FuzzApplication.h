#pragma once

#include "FuzzTargets.h"

#include <QGuiApplication>

// Documents and pictures need a GUI application; one offscreen instance
// serves every input. A folder's targets may need more set up first
// (ZS_FUZZ_SETUP, declared in its FuzzTargets.h).
inline void startFuzzApplication(int &argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(argc, argv);
#ifdef ZS_FUZZ_SETUP
    ZS_FUZZ_SETUP();
#endif
}
