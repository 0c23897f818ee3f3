#include "macros/MacroEngineServices.h"

#include "macros/MacroInterpreter.h"
#include "macros/MacroTextAttachment.h"
#include "macros/PersistenceMacroSnippetStore.h"
#include "platform/ServiceRegistry.h"

#include <QTextDocument>

QString EngineSnippetMacroServices::expandedTitleText(const QString &plainText)
{
    QTextDocument document;
    document.setPlainText(plainText);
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
    MacroInterpreter::shared().processMacros(*document, std::nullopt, true, {}, false, true);
    return document;
}

std::unique_ptr<QTextDocument> EngineSnippetMacroServices::documentWithMacroStrings(const QTextDocument &document)
{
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
