/*
 * Tests the hand-over between a first and a later start over a local socket. The first start
 * claims the instance and listens. A later start sends its file list and reads one reply line, and
 * the first start then emits `reopenRequested` with the files. A refusal comes back as a single
 * JSON line with its reason. A later start tells apart taken, refused, no answer and unreachable.
 * The login item is checked as an autostart entry under the test's root.
 */
#include "shell/SingleInstance.h"

#include "shell/LoginItem.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>

#include <future>

using Outcome = SingleInstance::HandOver::Outcome;

class SingleInstanceTest : public IsolatedTest
{
protected:
    // A later start on a thread of its own: it waits for the answer, which
    // this thread's event loop gives.
    static SingleInstance::HandOver handOver(const QStringList &files)
    {
        // The lambda captures `files` by value, so the thread owns its copy of the list.
        std::future<SingleInstance::HandOver> answer = std::async(std::launch::async, [files] {
            SingleInstance later;
            return later.handOverToRunningInstance(files);
        });
        // Polls the future with a zero timeout while waitUntil keeps this thread's events flowing,
        // for up to 30000, which also covers the 40,000-file case.
        const bool answered = waitUntil(
            [&answer] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000);
        EXPECT_TRUE(answered) << "the later start never ended";
        // Without an answer, get() would block this thread, so noAnswer is returned and the test
        // fails on the expectation above.
        return answered ? answer.get() : SingleInstance::HandOver{Outcome::noAnswer, {}};
    }
};

TEST_F(SingleInstanceTest, aSecondStartHandsItsFilesToTheFirst)
{
    SingleInstance first;
    ASSERT_TRUE(first.claim());
    ASSERT_TRUE(first.listen());
    QSignalSpy reopened(&first, &SingleInstance::reopenRequested);

    SingleInstance second;
    // The first instance still holds the claim, so this claim fails.
    EXPECT_FALSE(second.claim());
    EXPECT_EQ(handOver({QStringLiteral("/tmp/a.csv"), QStringLiteral("relative.zorvanscrivel")}).outcome,
              Outcome::taken);
    ASSERT_EQ(reopened.size(), 1);
    // The signal's first argument holds the file list as a QStringList.
    const QStringList files = reopened.first().first().toStringList();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0], QStringLiteral("/tmp/a.csv"));
    EXPECT_TRUE(files[1].startsWith(QLatin1Char('/'))) << "relative paths are made absolute by the sender";

    // An empty list is still taken and still emits reopenRequested, this time with no files.
    EXPECT_EQ(handOver({}).outcome, Outcome::taken);
    ASSERT_EQ(reopened.size(), 2);
    EXPECT_TRUE(reopened.last().first().toStringList().isEmpty());
}

// 40,000 files of a command line are some 2 MB of paths, more than the
// running instance reads at once: they come in parts, and all arrive.
TEST_F(SingleInstanceTest, anyNumberOfFilesIsHandedOver)
{
    SingleInstance first;
    ASSERT_TRUE(first.claim());
    ASSERT_TRUE(first.listen());
    QSignalSpy reopened(&first, &SingleInstance::reopenRequested);
    QStringList files;
    for (int i = 0; i < 40000; ++i)
        files << QStringLiteral("/home/someone/Snippets/exported/Snippet number %1.zorvanscrivel").arg(i);

    EXPECT_EQ(handOver(files).outcome, Outcome::taken);
    ASSERT_EQ(reopened.size(), 1);
    // Comparing the whole list checks the order, and that no part was lost or came twice.
    EXPECT_EQ(reopened.first().first().toStringList(), files);
}

// A request the running instance can't take is answered so, with why; it
// takes none of its files.
TEST_F(SingleInstanceTest, aRefusedRequestIsAnsweredWithItsReason)
{
    SingleInstance first;
    ASSERT_TRUE(first.claim());
    ASSERT_TRUE(first.listen());
    QSignalSpy reopened(&first, &SingleInstance::reopenRequested);
    struct Case {
        const char *name;
        QByteArray request;
        QString reason;
    };
    // The first request is one line carrying a path of 1100 × 1024 bytes, which is over the 1 MB
    // the reply names. The second is valid JSON, but an array rather than an object with files.
    const QList<Case> cases{
        {"one line over the limit", "{\"files\":[\"" + QByteArray(1100 * 1024, 'a') + "\"]}\n",
         QStringLiteral("A part of the request is larger than 1 MB.")},
        {"not a request", "[1, 2]\n", QStringLiteral("The request could not be read.")},
    };
    for (const Case &refused : cases) {
        QLocalSocket sender;
        // Writes to the socket directly, so these raw bytes reach the running instance as they
        // are.
        sender.connectToServer(SingleInstance::socketPath());
        ASSERT_TRUE(sender.waitForConnected(3000)) << refused.name;
        sender.write(refused.request);
        ASSERT_TRUE(waitUntil([&sender] { return sender.canReadLine(); }, 10000)) << refused.name;
        // The reply must match byte for byte: one JSON line with the reason under "refused".
        EXPECT_EQ(sender.readLine(), "{\"refused\":\"" + refused.reason.toUtf8() + "\"}\n") << refused.name;
    }
    EXPECT_TRUE(reopened.isEmpty());
}

// A later start reports success only when the running instance answered that
// it took the files.
TEST_F(SingleInstanceTest, aLaterStartTellsWhenItsFilesWereNotTaken)
{
    // A bare server on the instance's socket plays the running instance, so the test chooses each
    // answer.
    QLocalServer listener;
    ASSERT_TRUE(listener.listen(SingleInstance::socketPath()));
    QObject::connect(&listener, &QLocalServer::newConnection, &listener, [&listener] {
        QLocalSocket *connection = listener.nextPendingConnection();
        QObject::connect(connection, &QLocalSocket::readyRead, connection, [connection] {
            // Answers only once a whole request line has come, since readyRead may fire on part of
            // it.
            if (!connection->canReadLine())
                return;
            connection->readAll();
            connection->write(QByteArrayLiteral("{\"refused\":\"Not now.\"}\n"));
            connection->disconnectFromServer();
        });
    });
    const SingleInstance::HandOver refused = handOver({QStringLiteral("/tmp/a.zorvanscrivel")});
    EXPECT_EQ(refused.outcome, Outcome::refused);
    EXPECT_EQ(refused.reason, QStringLiteral("Not now."));

    // disconnect() with no arguments drops every connection from the listener's signals, so only
    // the handler below answers.
    listener.disconnect();
    QObject::connect(&listener, &QLocalServer::newConnection, &listener,
                     [&listener] { listener.nextPendingConnection()->disconnectFromServer(); });
    // The connection closes without a reply, which must give noAnswer with some reason.
    const SingleInstance::HandOver unanswered = handOver({QStringLiteral("/tmp/a.zorvanscrivel")});
    EXPECT_EQ(unanswered.outcome, Outcome::noAnswer);
    EXPECT_FALSE(unanswered.reason.isEmpty());
}

TEST_F(SingleInstanceTest, withoutARunningInstanceNothingAnswers)
{
    SingleInstance alone;
    // Called on this thread directly: with nothing listening, it returns without an answer from
    // the event loop.
    EXPECT_EQ(alone.handOverToRunningInstance({}).outcome, Outcome::unreachable);
}

TEST_F(SingleInstanceTest, theLoginItemIsAnAutostartEntry)
{
    // No entry is expected at the start; a check below confirms the entry's path lies under the
    // test's root.
    EXPECT_FALSE(LoginItem::isEnabled());
    ASSERT_TRUE(LoginItem::setEnabled(true));
    EXPECT_TRUE(LoginItem::isEnabled());
    QFile entry(LoginItem::autostartEntryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    // The Exec line quotes the executable's path, so a path with spaces still runs.
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"") + QCoreApplication::applicationFilePath() + QLatin1Char('"')));
    EXPECT_TRUE(LoginItem::autostartEntryPath().startsWith(rootPath()));
    ASSERT_TRUE(LoginItem::setEnabled(false));
    EXPECT_FALSE(LoginItem::isEnabled());
    EXPECT_TRUE(LoginItem::setEnabled(false)) << "switching off twice is fine";
}
