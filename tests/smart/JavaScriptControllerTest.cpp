/*
 * Checks the shared JavaScript controller from its callers' side: which scripts yield which text
 * or which failure, that each run starts from fresh globals, and that endless scripts and
 * oversized results are turned into failures. Synchronous cases call run directly, while the
 * time-limit and size cases go through runInBackground via the fixture's helper, which sets the
 * limit, waits on the event loop for the callback and returns its result. TearDown resets the
 * shared controller so settings made in one test do not reach the next.
 */
#include "smart/JavaScriptController.h"

#include "smart/GeneratedTextLimit.h"
#include "support/TestEnvironment.h"

#include <QThread>

namespace {

using JSError = JavaScriptController::JavaScriptError;

// One script and what running it must give; result and error are read as a pair, never both.
struct ScriptCase {
    const char *script;
    const char *result; // null: the run fails
    // Compared only when result is null, so success cases may leave the default untouched.
    JSError error = JSError::scriptExecutionFailed;
};

// Fixture over the process-wide controller, which outlives each test unless reset.
class JavaScriptControllerTest : public IsolatedTest
{
protected:
    void TearDown() override
    {
        // Reset before the base teardown, so a time limit set by one test, such as 300 ms, cannot
        // shorten the next test's runs.
        JavaScriptController::resetForTesting();
        IsolatedTest::TearDown();
    }

    // Runs on a worker thread, as every caller does.
    static JavaScriptController::Result runOffTheMainThread(const QString &script, int limitMs = 5000)
    {
        // The limit is set on the shared controller before each run, so every call to this helper
        // chooses its own.
        JavaScriptController::shared().setTimeLimitMs(limitMs);
        std::optional<JavaScriptController::Result> result;
        // The callback writes through a reference to the local optional, which is why this helper
        // must not return before the wait below.
        JavaScriptController::shared().runInBackground(script, [&result](const auto &r) { result = r; });
        // Twenty seconds is well past the default five-second script limit, so a failure here
        // means no answer came at all.
        EXPECT_TRUE(waitUntil([&result] { return result.has_value(); }, 20000));
        // If the wait gave up, an empty-text success is returned so callers still get a Result;
        // the EXPECT above has already failed the test.
        return result.value_or(JavaScriptController::Result{QString()});
    }
};

TEST_F(JavaScriptControllerTest, ValuesAndFailuresOfScripts)
{
    // Only truly empty text is refused as emptyScript; whitespace alone runs and yields
    // "undefined", and a declaration alone yields "undefined" too.
    const ScriptCase cases[] = {
        {"", nullptr, JSError::emptyScript},
        {"   ", "undefined"},
        {"null", "null"},
        {"[1, 2]", "1,2"},
        {"({})", "[object Object]"},
        {"'Zorvan ' + 'Scrivel'", "Zorvan Scrivel"},
        {"1 + 2", "3"},
        {"var x;", "undefined"},
        {"var x = 5; x * 2", "10"},
        {"undefined", "undefined"},
        {"new Date(0).toISOString()", "1970-01-01T00:00:00.000Z"},
        // Nothing of the application, nor of a browser or a console, is there.
        {"typeof console + typeof XMLHttpRequest + typeof Qt + typeof print", "undefinedundefinedundefinedundefined"},
        // A script that fails inserts nothing, never "undefined".
        {"throw new Error('no')", nullptr, JSError::scriptThrewException},
        {"throw 5", nullptr, JSError::scriptThrewException},
        {"var = ;", nullptr, JSError::scriptThrewException},
        {"undefinedFunction()", nullptr, JSError::scriptThrewException},
    };
    // Each case runs synchronously on the test's own thread; SCOPED_TRACE names the failing script
    // in any assertion message.
    for (const ScriptCase &c : cases) {
        SCOPED_TRACE(c.script);
        const JavaScriptController::Result result = JavaScriptController::shared().run(QString::fromUtf8(c.script));
        if (c.result) {
            // ASSERT stops this case before std::get, which would throw on the wrong alternative.
            ASSERT_TRUE(std::holds_alternative<QString>(result));
            EXPECT_EQ(std::get<QString>(result), QString::fromUtf8(c.result));
        } else {
            ASSERT_TRUE(std::holds_alternative<JavaScriptController::Failure>(result));
            EXPECT_EQ(std::get<JavaScriptController::Failure>(result).error, c.error);
        }
    }
}

TEST_F(JavaScriptControllerTest, FailuresDescribeThemselves)
{
    using Failure = JavaScriptController::Failure;
    // The detail part is left empty here, so these three texts come from the error kind alone.
    const auto describe = [](JSError error) { return Failure{error, {}}.localizedDescription(); };
    EXPECT_EQ(describe(JSError::emptyScript), QStringLiteral("Please enter a script."));
    EXPECT_EQ(describe(JSError::contextInitializationFailed),
              QStringLiteral("Failed to initialize JavaScript context!"));
    EXPECT_EQ(describe(JSError::scriptExecutionFailed), QStringLiteral("Script execution failed!"));
    // A thrown exception's description carries the script's own error text, as checked by the
    // contains below.
    const auto thrown = JavaScriptController::shared().run(QStringLiteral("throw new TypeError('bad input')"));
    ASSERT_TRUE(std::holds_alternative<Failure>(thrown));
    EXPECT_TRUE(std::get<Failure>(thrown).localizedDescription().contains(QStringLiteral("TypeError: bad input")));
}

// Each pair shows that neither a global variable nor a change to Object.prototype made by one run
// is visible to the next.
TEST_F(JavaScriptControllerTest, RunsDoNotSeeEachOther)
{
    JavaScriptController &runner = JavaScriptController::shared();
    EXPECT_EQ(std::get<QString>(runner.run(QStringLiteral("var secret = 42; secret"))), QStringLiteral("42"));
    EXPECT_EQ(std::get<QString>(runner.run(QStringLiteral("typeof secret"))), QStringLiteral("undefined"));
    EXPECT_EQ(std::get<QString>(runner.run(QStringLiteral("Object.prototype.x = 1; 0"))), QStringLiteral("0"));
    EXPECT_EQ(std::get<QString>(runner.run(QStringLiteral("typeof ({}).x"))), QStringLiteral("undefined"));
}

TEST_F(JavaScriptControllerTest, AScriptThatNeverEndsIsStoppedAfterTheTimeLimit)
{
    // A 300 ms limit keeps the test short; the endless loop must come back as timeLimitExceeded,
    // not as a hang.
    const JavaScriptController::Result result = runOffTheMainThread(QStringLiteral("while (true) {}"), 300);
    ASSERT_TRUE(std::holds_alternative<JavaScriptController::Failure>(result));
    EXPECT_EQ(std::get<JavaScriptController::Failure>(result).error, JSError::timeLimitExceeded);
}

// The value's own toString is part of the script: it is stopped after the
// time limit too, never left running on its worker.
TEST_F(JavaScriptControllerTest, AValueWhoseStringFormNeverEndsIsStoppedAfterTheTimeLimit)
{
    // Evaluation itself ends at once; only turning the object into text loops, and that too must
    // be stopped by the limit.
    const JavaScriptController::Result result
        = runOffTheMainThread(QStringLiteral("({ toString() { for (;;) {} } })"), 300);
    ASSERT_TRUE(std::holds_alternative<JavaScriptController::Failure>(result));
    EXPECT_EQ(std::get<JavaScriptController::Failure>(result).error, JSError::timeLimitExceeded);
}

// A result is text for a snippet: one larger than any snippet is refused, as
// a language model's answer is.
TEST_F(JavaScriptControllerTest, AResultLargerThanTheLimitFailsAndAnyUpToItIsTaken)
{
    // Cases compare the result's size against kMaximumGeneratedTextBytes at the boundary and
    // beyond.
    const struct {
        const char *what;
        QString script;
        // Expected QString size on success; 0 marks a case that must fail with resultTooLarge.
        qsizetype taken; // 0: refused
    } cases[] = {
        {"up to the limit", QStringLiteral("'a'.repeat(%1)").arg(kMaximumGeneratedTextBytes), kMaximumGeneratedTextBytes},
        {"a byte more", QStringLiteral("'a'.repeat(%1)").arg(kMaximumGeneratedTextBytes + 1), 0},
        // Two bytes of UTF-8 each: fewer characters than the limit, more bytes.
        {"more bytes than characters", QStringLiteral("'é'.repeat(%1)").arg(kMaximumGeneratedTextBytes / 2 + 1), 0},
        {"8 MB", QStringLiteral("'a'.repeat(8 * 1024 * 1024)"), 0},
        {"an object's string form", QStringLiteral("({ toString() { return 'a'.repeat(1e6); } })"), 0},
    };
    // Every case runs in the background with the default 5000 ms limit, so building 8 MB is not
    // cut short by time.
    for (const auto &[what, script, taken] : cases) {
        SCOPED_TRACE(what);
        const JavaScriptController::Result result = runOffTheMainThread(script);
        // For the 'a' cases characters and bytes agree, so the QString size equals the byte count
        // taken.
        if (taken > 0) {
            ASSERT_TRUE(std::holds_alternative<QString>(result));
            EXPECT_EQ(std::get<QString>(result).size(), taken);
            continue;
        }
        // For limit n, n/2+1 copies of a two-byte character come to at least n+1 bytes, so that
        // case lands here even though it holds fewer characters than n.
        ASSERT_TRUE(std::holds_alternative<JavaScriptController::Failure>(result));
        const JavaScriptController::Failure &failure = std::get<JavaScriptController::Failure>(result);
        EXPECT_EQ(failure.error, JSError::resultTooLarge);
        EXPECT_EQ(failure.localizedDescription(),
                  QStringLiteral("The script's result is larger than 512 KB; it was not used."));
    }
}

// The script sums a million numbers, long enough that an answer before the first check would show
// the call blocked.
TEST_F(JavaScriptControllerTest, ABackgroundRunKeepsTheMainThreadFreeAndAnswersOnIt)
{
    JavaScriptController::shared().setTimeLimitMs(5000);
    QThread *answeredOn = nullptr;
    bool answered = false;
    JavaScriptController::shared().runInBackground(QStringLiteral("var s = 0; for (var i = 0; i < 1e6; ++i) s += i; s"),
                                                   [&](const auto &result) {
                                                       // Records which thread the callback ran on, for the
                                                       // comparison with the test's thread below.
                                                       answeredOn = QThread::currentThread();
                                                       answered = std::holds_alternative<QString>(result);
                                                   });
    // The call returned at once; the answer comes through the event loop.
    EXPECT_FALSE(answered);
    ASSERT_TRUE(waitUntil([&answered] { return answered; }, 20000));
    // The callback must run on the calling thread, not on the worker that ran the script.
    EXPECT_EQ(answeredOn, QThread::currentThread());
}

} // namespace
