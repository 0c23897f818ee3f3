#pragma once

#include "typing/SnippetTextGenerator.h"

#include <QObject>

#include <atomic>

class SmartSnippetProgressWindowController;

// The insertion engine's way to the smart-snippet subsystem: a prompt goes to
// the language-model controller with the progress window shown meanwhile, a
// script to the script runner on a worker thread.
class SmartSnippetTextGenerator : public QObject, public SnippetTextGenerator
{
    Q_OBJECT

public:
    SmartSnippetTextGenerator();

    void generate(Kind kind, const QString &text, std::function<void(const Generated &generated)> done) override;
    void cancel() override;

    // Set when the user closes the progress window: the answer of the running
    // request is dropped. Cleared when a generation starts.
    bool abortPasteProgress() const { return m_abortPasteProgress; }

private:
    void followProgressWindow(SmartSnippetProgressWindowController &window);
    void generateAnswer(const QString &prompt, std::function<void(const Generated &)> done);
    void runScript(const QString &script, std::function<void(const Generated &)> done);

    std::atomic_bool m_abortPasteProgress = false;
    quint64 m_runningGeneration = 0;
    QMetaObject::Connection m_windowClosed;
};
