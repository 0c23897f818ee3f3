/*
 * Adapts the shared PasteController to the monitor's inserter interface by forwarding each call.
 * For paste, it first builds the snippet's text as a document and upper-cases its first character
 * when asked. It then copies the snippet's type, script flag and record into the engine's
 * InsertedSnippet.
 */
#include "typing/AbbreviationsMonitorServices.h"

#include "typing/PasteController.h"

#include <QTextCursor>
#include <QTextDocument>

bool PasteControllerInserter::holdBackIfPerformingAPaste(const KeyEvent &event)
{
    return PasteController::shared().holdBackIfPerformingAPaste(event);
}

void PasteControllerInserter::appendMissedEvent(const KeyEvent &event)
{
    PasteController::shared().appendMissedEvent(event);
}

void PasteControllerInserter::paste(const MonitorSnippet &snippet, const QString &abbreviation,
                                    bool capitalizeFirstCharacter, int swallowedCharactersInTarget)
{
    // Without a text factory, or when the factory yields nothing, an empty document is pasted
    // rather than none.
    std::unique_ptr<QTextDocument> text = snippet.text ? snippet.text() : nullptr;
    if (!text)
        text = std::make_unique<QTextDocument>();
    if (capitalizeFirstCharacter)
        PasteControllerInserter::capitalizeFirstCharacter(*text);
    InsertedSnippet inserted;
    inserted.type = snippet.type;
    inserted.executesAsJavaScript = snippet.executesAsJavaScript;
    inserted.record = snippet.record;
    PasteController::shared().paste(*text, inserted, abbreviation, snippet.countUse, swallowedCharactersInTarget);
}

void PasteControllerInserter::replaceTypedText(const QString &typed, const QString &replacement)
{
    PasteController::shared().replaceTypedText(typed, replacement);
}

void PasteControllerInserter::capitalizeFirstCharacter(QTextDocument &text)
{
    QTextCursor cursor(&text);
    // Selects the first character; on an empty document the move fails and nothing changes.
    if (!cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor))
        return;
    const QString first = cursor.selectedText();
    const QString upper = first.toUpper();
    // Characters that are already upper-case or have no case, such as digits, leave the document
    // untouched. Otherwise "hello" becomes "Hello" and keeps the first character's own format,
    // which charFormat reads from the character before the cursor.
    if (upper == first)
        return;
    const QTextCharFormat format = cursor.charFormat();
    cursor.insertText(upper, format);
}
