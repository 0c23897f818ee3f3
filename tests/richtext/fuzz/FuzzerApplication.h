#pragma once

#include <QGuiApplication>

// Documents need a GUI application; one offscreen instance serves every input.
inline void startFuzzerApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzzer";
    static char *argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}
