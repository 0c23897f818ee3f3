/*
 * Turns a snippet's prompt or script into text for the insertion engine and reports the outcome
 * through the done callback. A prompt goes to the shared language-model controller while the
 * shared progress window is shown. The request id the controller returns is kept so that closing
 * the window or cancel() can stop the request, and the abort flag decides whether a late answer is
 * still delivered. A script goes to the shared script runner, whose result is either text or a
 * failure.
 */
#include "smart/SmartSnippetTextGenerator.h"

#include "platform/Log.h"
#include "smart/JavaScriptController.h"
#include "smart/SmartSnippetProgressWindowController.h"
#include "smart/SmartSnippetsAIController.h"

#include <QApplication>

SmartSnippetTextGenerator::SmartSnippetTextGenerator() = default;

void SmartSnippetTextGenerator::followProgressWindow(SmartSnippetProgressWindowController &window)
{
    // Only one closedByUser connection is kept; without the disconnect each prompt would add
    // another handler.
    disconnect(m_windowClosed);
    m_windowClosed = connect(&window, &SmartSnippetProgressWindowController::closedByUser, this, [this] {
        m_abortPasteProgress = true;
        // The request stops at once; nothing of it is typed any more.
        if (m_runningGeneration != 0)
            SmartSnippetsAIController::shared().cancelGeneration(m_runningGeneration);
    });
}

void SmartSnippetTextGenerator::generate(Kind kind, const QString &text, std::function<void(const Generated &)> done)
{
    if (kind == Kind::prompt)
        generateAnswer(text, std::move(done));
    else
        runScript(text, std::move(done));
}

void SmartSnippetTextGenerator::cancel()
{
    // A script runs to its end; its value is not typed.
    if (m_runningGeneration == 0)
        return;
    m_abortPasteProgress = true;
    // cancelGeneration delivers a cancelled answer synchronously, so the callback in
    // generateAnswer runs inside this call, resets m_runningGeneration to 0 and clears the abort
    // flag again.
    SmartSnippetsAIController::shared().cancelGeneration(m_runningGeneration);
    SmartSnippetProgressWindowController::shared().close();
}

void SmartSnippetTextGenerator::generateAnswer(const QString &prompt, std::function<void(const Generated &)> done)
{
    // A window closed earlier, with nothing pending, must not drop this answer.
    m_abortPasteProgress = false;
    SmartSnippetProgressWindowController &window = SmartSnippetProgressWindowController::shared();
    SmartSnippetsAIController &controller = SmartSnippetsAIController::shared();
    followProgressWindow(window);
    window.showWindow();
    // Ids are counted from 1, so 0 means that nothing is running.
    m_runningGeneration
        = controller.generateText(prompt, [this, done](const SmartSnippetsAIController::Answer &answer) {
              m_runningGeneration = 0;
              if (answer.ok() && !m_abortPasteProgress) {
                  SmartSnippetProgressWindowController::shared().close();
                  done({answer.text, {}});
                  return;
              }
              // A success that came after the window was closed, and a cancellation, both end with
              // an empty result and reset the flag for the next prompt; unlike a real failure they
              // set no error message.
              if (answer.ok() || answer.failure == SmartSnippetsAIController::FailureKind::cancelled) {
                  m_abortPasteProgress = false;
                  done({});
                  return;
              }
              // The window stays open with the failure.
              SmartSnippetsAIController::shared().setErrorMessage(answer.error);
              Log::line(QStringLiteral("ERROR #gdhjd - Smart Snippet Generation Error: ") + answer.error);
              done({});
          });
}

void SmartSnippetTextGenerator::runScript(const QString &script, std::function<void(const Generated &)> done)
{
    JavaScriptController::shared().runInBackground(script, [done](const JavaScriptController::Result &result) {
        if (const QString *text = std::get_if<QString>(&result)) {
            done({*text, {}});
            return;
        }
        // The variant holds a failure whenever it holds no text.
        const JavaScriptController::Failure &failure = std::get<JavaScriptController::Failure>(result);
        QApplication::beep();
        Log::line(QStringLiteral("ERROR #bhrnjk - Smart Snippet Generation Error: ") + failure.localizedDescription());
        // A result too large is told as an answer too large is, in words.
        done({std::nullopt, failure.error == JavaScriptController::JavaScriptError::resultTooLarge
                                ? failure.localizedDescription()
                                : QString()});
    });
}
