/*
 * Checks the log file and the data folders. The first test keeps a copy of standard error, lets
 * the log redirect it into its file, and writes an error, a warning and two debug lines with debug
 * mode toggled between them. It then restores standard error and checks the file's owner-only
 * permissions and its exact contents. Only the debug line written while debug mode was on appears,
 * and errors and warnings carry a level prefix and a '#' tag. The second test checks the group
 * container and a support folder against the test's root path.
 */
#include "platform/Log.h"

#include "platform/Paths.h"
#include "support/TestEnvironment.h"

#include <QFile>

#include <unistd.h>

#include <cstdio>

namespace {

class LogTest : public IsolatedTest
{};

TEST_F(LogTest, debugModeAppendsTaggedLinesToTheLogFile)
{
    // Keep the test's own standard error: redirecting it is for the whole process.
    const int savedStderr = ::dup(STDERR_FILENO);
    ASSERT_GE(savedStderr, 0);

    Log::setDebugMode(false);
    const QString path = Log::redirectToLogFile();
    ASSERT_EQ(path, Paths::logFilePath());
    EXPECT_TRUE(path.endsWith(QStringLiteral("/com.halvorn-software.zorvan-scrivel/Zorvan Scrivel.log")));

    Log::error("rKUFjgdd", QStringLiteral("broken"));
    Log::warning("4uNCEF", QStringLiteral("Discovered loop snippet reference - abort"));
    Log::debug(QStringLiteral("hidden"));
    Log::setDebugMode(true);
    Log::debug(QStringLiteral("shown"));
    Log::setDebugMode(false);

    // Buffered output is flushed before the descriptor is swapped back, so it lands in the log
    // file and not on the test's own output.
    std::fflush(stderr);
    ::dup2(savedStderr, STDERR_FILENO);
    ::close(savedStderr);

    // What the user did is theirs alone, whatever the umask.
    EXPECT_EQ(QFile::permissions(path),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(QFile::permissions(Paths::applicationDocumentsDirectory()),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                  | QFileDevice::WriteUser | QFileDevice::ExeUser);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("ERROR: #rKUFjgdd - broken\n"
                             "WARNING: #4uNCEF - Discovered loop snippet reference - abort\n"
                             "shown\n"));
}

// Asking for the container also creates it on disk.
TEST_F(LogTest, theGroupContainerLiesUnderTheDataHome)
{
    const QString container = Paths::groupContainer();
    EXPECT_EQ(container, rootPath() + QStringLiteral("/data/Q4XK7N2PLM.com.halvorn-software.Zorvan-Scrivel"));
    EXPECT_TRUE(QFileInfo::exists(container));
    EXPECT_EQ(Paths::applicationSupportFolder(QStringLiteral("com.halvorn-software.Zorvan-Scrivel-2")),
              rootPath() + QStringLiteral("/data/com.halvorn-software.Zorvan-Scrivel-2"));
}

} // namespace
