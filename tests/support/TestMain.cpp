#include "support/TestEnvironment.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gmock/gmock.h>

// Every test program starts here: widgets work offscreen unless a display was
// chosen (x11 tests), and the XDG folders point at a temporary folder before
// anything reads them, so no test ever touches the real home.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir processRoot;
    useXdgFoldersUnder(processRoot.path());

    QApplication application(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
