#pragma once

#include "typing/AbbreviationsMonitorServices.h"
#include "typing/PasteController.h"

#include <QTextDocument>

#include <functional>
#include <memory>
#include <optional>

// The keyboard monitor's view of the insertion engine (MonitorInserter) over
// PasteController. The store's side, the snippet behind an identifier, comes
// from a resolver that the application installs with the store.
class PasteControllerMonitorInserter : public MonitorInserter
{
public:
    struct ResolvedSnippet {
        // A copy of the snippet's text as it is inserted, or none when
        // `makeText` makes it (on a thread of its own: a long stored text).
        std::unique_ptr<QTextDocument> text;
        InsertedSnippet snippet;
        // Counts the use once the snippet has been typed.
        PasteController::Completion completion;
        PasteController::TextMaker makeText;
    };
    using Resolver = std::function<std::optional<ResolvedSnippet>(const QString &identifier)>;

    explicit PasteControllerMonitorInserter(Resolver resolver);

    bool holdBackIfPerformingAPaste(const KeyEvent &event) override;
    void userClicked() override;
    void appendMissedEvent(const KeyEvent &event) override;
    void paste(const MonitorSnippet &snippet, const QString &abbreviation, bool capitalizeFirstCharacter,
               int swallowedCharactersInTarget) override;
    void replaceTypedText(const QString &typed, const QString &replacement) override;

    // The first character upper-cased, its formatting kept.
    static void capitalizeFirstCharacter(QTextDocument &text);

private:
    Resolver m_resolver;
};
