#pragma once

#include "store/StoreHooks.h"

#include <functional>

// What the store asks of the macro engine for snippet texts (titles,
// placeholders, chips), implemented by the engine.
class EngineSnippetMacroServices : public SnippetMacroServices
{
public:
    QString expandedTitleText(const QString &plainText) override;
    QString replaceMacrosWithPlaceholders(const QString &plainText) override;
    std::unique_ptr<QTextDocument> documentWithChips(std::unique_ptr<QTextDocument> document) override;
    std::unique_ptr<QTextDocument> documentWithMacroStrings(const QTextDocument &document) override;
    // Hands the snippet to the handler the shell sets (it refreshes the shared preview).
    void snippetTextEdited(Snippet *snippet) override;

    std::function<void(Snippet *)> onSnippetTextEdited;
};

// Installs the engine's services into the ServiceRegistry: the store's view
// for nested snippets, previews and labelled macros, and the snippet-text
// services the store calls. Called once at start-up by every program.
void installMacroEngineServices();
