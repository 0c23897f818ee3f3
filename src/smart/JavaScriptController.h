#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <variant>

// Runs script snippets: the whole text is evaluated as one JavaScript
// program in a fresh engine with nothing of the application installed into
// it, and the string form of its completion value is the result. A script
// that throws, has a syntax error or runs past the time limit fails, and so
// does one whose result is larger than any snippet (kMaximumGeneratedTextBytes).
class JavaScriptController : public QObject
{
    Q_OBJECT

public:
    enum class JavaScriptError {
        emptyScript,
        contextInitializationFailed,
        scriptExecutionFailed,
        // The script threw (a syntax error included).
        scriptThrewException,
        // The script ran past the time limit and was stopped.
        timeLimitExceeded,
        // The result is larger than kMaximumGeneratedTextBytes.
        resultTooLarge,
    };

    struct Failure {
        JavaScriptError error;
        // The exception's text for a script that threw.
        QString detail;
        QString localizedDescription() const;
    };

    using Result = std::variant<QString, Failure>;

    static JavaScriptController &shared();
    static void resetForTesting();

    // Runs the script on the calling thread and returns when it has ended or
    // was stopped after the time limit. Never call it on the GUI thread:
    // use `runInBackground` there.
    Result run(const QString &script) const;

    // Runs the script on a worker thread; `done` runs on this object's thread.
    void runInBackground(const QString &script, std::function<void(const Result &result)> done);

    // The time limit of one run (5 s); tests shorten it.
    int timeLimitMs() const { return m_timeLimitMs; }
    void setTimeLimitMs(int milliseconds) { m_timeLimitMs = milliseconds; }

private:
    JavaScriptController() = default;
    template <typename> friend class SharedInstance;

    int m_timeLimitMs = 5000;
};
