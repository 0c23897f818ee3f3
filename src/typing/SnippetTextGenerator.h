#pragma once

#include <QString>

#include <functional>
#include <optional>

// Produces the text of a snippet that is not typed as written: the answer
// to a smart snippet's prompt, or the result of a script snippet. The
// smart-snippet subsystem provides it; the application installs it into the
// service registry.
class SnippetTextGenerator
{
public:
    enum class Kind { prompt, script };

    // What a generation brought: the text to insert, or none when nothing is
    // to be inserted (the failure was shown and logged, or the user gave up).
    // `failureToTell`: a failure nothing has shown the user; the insertion
    // engine tells it.
    struct Generated {
        std::optional<QString> text;
        QString failureToTell;
    };

    virtual ~SnippetTextGenerator() = default;

    // Starts the generation and returns. `done` runs once, on the GUI thread.
    virtual void generate(Kind kind, const QString &text, std::function<void(const Generated &generated)> done) = 0;
    // Gives up the generation under way (its text is not wanted any more):
    // the progress shown for it goes away.
    virtual void cancel() = 0;
};
