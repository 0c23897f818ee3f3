#include "smart/JavaScriptController.h"

#include "platform/SharedInstance.h"
#include "smart/GeneratedTextLimit.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <thread>

QString JavaScriptController::Failure::localizedDescription() const
{
    switch (error) {
    case JavaScriptError::emptyScript:
        return tr("Please enter a script.");
    case JavaScriptError::contextInitializationFailed:
        return tr("Failed to initialize JavaScript context!");
    case JavaScriptError::scriptExecutionFailed:
        return tr("Script execution failed!");
    case JavaScriptError::scriptThrewException:
        return tr("The script failed: %1").arg(detail);
    case JavaScriptError::timeLimitExceeded:
        return tr("The script was stopped because it ran longer than %1 seconds.").arg(detail);
    case JavaScriptError::resultTooLarge:
        return tr("The script's result is larger than %n KB; it was not used.", nullptr,
                  static_cast<int>(kMaximumGeneratedTextBytes / 1024));
    }
    return tr("Script execution failed!");
}

JavaScriptController &JavaScriptController::shared()
{
    return SharedInstance<JavaScriptController>::get();
}

void JavaScriptController::resetForTesting()
{
    SharedInstance<JavaScriptController>::reset();
}

JavaScriptController::Result JavaScriptController::run(const QString &script) const
{
    if (script.isEmpty())
        return Failure{JavaScriptError::emptyScript, {}};

    // A plain engine: no console, no timers, no network or file access.
    QJSEngine engine;

    // The watchdog stops a script that never ends; the engine allows the
    // interruption from another thread.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool interrupted = false;
    const int limit = m_timeLimitMs;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!finished.wait_for(lock, std::chrono::milliseconds(limit), [&] { return done; })) {
            interrupted = true;
            engine.setInterrupted(true);
        }
    });
    QStringList exceptionTrace;
    const QJSValue value = engine.evaluate(script, QString(), 1, &exceptionTrace);
    // The string form runs the value's own toString: under the watchdog too.
    const QString text = value.toString();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_one();
    watchdog.join();

    if (interrupted)
        return Failure{JavaScriptError::timeLimitExceeded, QString::number(limit / 1000.0)};
    // A thrown value leaves a trace; a syntax error comes back as its error object.
    if (!exceptionTrace.isEmpty() || value.isError())
        return Failure{JavaScriptError::scriptThrewException, text};
    // Each UTF-16 unit is at least one byte of UTF-8: only a short text is measured.
    if (text.size() > kMaximumGeneratedTextBytes || text.toUtf8().size() > kMaximumGeneratedTextBytes)
        return Failure{JavaScriptError::resultTooLarge, {}};
    return text;
}

void JavaScriptController::runInBackground(const QString &script, std::function<void(const Result &)> done)
{
    QPointer<JavaScriptController> self(this);
    QThread *worker = QThread::create([self, script, done, limit = m_timeLimitMs] {
        // The controller may go away meanwhile; the run needs only its limit.
        JavaScriptController runner;
        runner.setTimeLimitMs(limit);
        Result result = runner.run(script);
        // Back on the GUI thread, where `self` may be looked at.
        QMetaObject::invokeMethod(
            qApp,
            [self, result = std::move(result), done] {
                if (!self.isNull())
                    done(result);
            },
            Qt::QueuedConnection);
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}
