#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Base of tests that touch files, settings or platform services: each test
// gets its own XDG folders, fresh settings suites, an empty service
// registry and none of the shared instances of the one before, and never
// sees the real home.
class IsolatedTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The temporary root under which this test's XDG folders live.
    QString rootPath() const;

    // Writes `bytes` to the file `name` (a path relative to rootPath(), its
    // folders made as needed) and answers the file's whole path.
    QString writeFile(const QString &name, const QByteArray &bytes) const;

private:
    std::unique_ptr<QTemporaryDir> m_root;
};

// Spins the event loop until `condition` holds or `timeoutMs` passes; answers whether it held.
template <typename Condition> bool waitUntil(Condition condition, int timeoutMs = 5000);

// Points the XDG variables at folders under `root`.
void useXdgFoldersUnder(const QString &root);

#include "support/TestEnvironment.inl"
