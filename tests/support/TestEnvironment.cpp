/*
 * Builds the sandbox that IsolatedTest gives each test: a fresh temporary root with its own XDG
 * folders. Shared instances and the service registry are emptied both before and after each test,
 * so a test neither inherits state nor leaves any behind.
 */
#include "support/TestEnvironment.h"

#include "platform/ServiceRegistry.h"
#include "platform/SharedInstance.h"

#include <QDir>
#include <QFileInfo>

void useXdgFoldersUnder(const QString &root)
{
    const auto setFolder = [&root](const char *variable, const char *name) {
        const QString folder = root + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(folder);
        qputenv(variable, QFile::encodeName(folder));
    };
    setFolder("XDG_DATA_HOME", "data");
    setFolder("XDG_CONFIG_HOME", "config");
    setFolder("XDG_CACHE_HOME", "cache");
    setFolder("XDG_STATE_HOME", "state");
    setFolder("XDG_RUNTIME_DIR", "runtime");
    // Narrows the runtime folder to its owner only, as XDG_RUNTIME_DIR requires.
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void IsolatedTest::SetUp()
{
    m_root = std::make_unique<QTemporaryDir>();
    // A fatal assertion here stops the test before anything points at an invalid folder.
    ASSERT_TRUE(m_root->isValid());
    useXdgFoldersUnder(m_root->path());
    SharedInstances::resetAll();
    ServiceRegistry::clear();
}

void IsolatedTest::TearDown()
{
    SharedInstances::resetAll();
    ServiceRegistry::clear();
    m_root.reset();
}

QString IsolatedTest::rootPath() const
{
    // Valid only between SetUp and TearDown; outside that span m_root is null.
    return m_root->path();
}

QString IsolatedTest::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString path = rootPath() + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // EXPECT rather than ASSERT, so a failed write marks the test failed but still returns the
    // path.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    EXPECT_EQ(file.write(bytes), bytes.size()) << qPrintable(path);
    return path;
}
