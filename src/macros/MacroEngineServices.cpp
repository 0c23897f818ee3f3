/*
 * Implements the store's snippet-text services on the shared MacroInterpreter and installs them
 * alongside a persistence-backed snippet store. Titles are expanded in a throwaway document. Chips
 * are made in place on the given document. Converting chips back to macro strings works on a clone
 * and returns null when there is nothing to convert.
 */
#include "macros/MacroEngineServices.h"

#include "macros/MacroInterpreter.h"
#include "macros/MacroTextAttachment.h"
#include "macros/PersistenceMacroSnippetStore.h"
#include "platform/ServiceRegistry.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

// Stops at the first fragment whose object type is the macro attachment's.
bool holdsChips(const QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().objectType() == MacroTextAttachment::objectType)
                return true;
        }
    }
    return false;
}

} // namespace

QString EngineSnippetMacroServices::expandedTitleText(const QString &plainText)
{
    QTextDocument document;
    document.setPlainText(plainText);
    // Macros become plain text, with date pickers expanded and interaction off.
    MacroInterpreter::shared().processMacros(document, std::nullopt, false, {}, true, false);
    return document.toPlainText();
}

QString EngineSnippetMacroServices::replaceMacrosWithPlaceholders(const QString &plainText)
{
    QString text = plainText;
    return MacroInterpreter::shared().replaceMacrosWithPlaceholders(text);
}

std::unique_ptr<QTextDocument> EngineSnippetMacroServices::documentWithChips(std::unique_ptr<QTextDocument> document)
{
    // Macros become chips, which allow interaction, and date pickers stay unexpanded.
    MacroInterpreter::shared().processMacros(*document, std::nullopt, true, {}, false, true);
    return document;
}

std::unique_ptr<QTextDocument> EngineSnippetMacroServices::documentWithMacroStrings(const QTextDocument &document)
{
    // Null means the document holds no chips, so no clone is made.
    if (!holdsChips(document))
        return nullptr;
    std::unique_ptr<QTextDocument> copy(document.clone());
    MacroTextAttachment::replaceWithMacroStrings(*copy);
    return copy;
}

void EngineSnippetMacroServices::snippetTextEdited(Snippet *snippet)
{
    if (onSnippetTextEdited)
        onSnippetTextEdited(snippet);
}

void installMacroEngineServices()
{
    ServiceRegistry::install<MacroSnippetStore>(std::make_shared<PersistenceMacroSnippetStore>());
    ServiceRegistry::install<SnippetMacroServices>(std::make_shared<EngineSnippetMacroServices>());
}
