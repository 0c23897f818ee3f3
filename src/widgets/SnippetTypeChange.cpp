/*
 * Switches a snippet to another type and converts its stored text only when the change crosses
 * between the plain-text types and the others. Every call that really changes the type then
 * rebuilds the editor text.
 */
#include "widgets/SnippetTypeChange.h"

#include "store/Snippet.h"
#include "store/SnippetTextAttributes.h"

#include <QTextCursor>
#include <QTextDocument>

namespace {

// The plain-text group is plainText, smart and code; every other type holds attributed text.
bool holdsPlainText(SnippetType type)
{
    return type == SnippetType::plainText || type == SnippetType::smart || type == SnippetType::code;
}

} // namespace

void changeSnippetType(Snippet &snippet, SnippetType type)
{
    const SnippetType old = snippet.type();
    if (old == type)
        return;
    QString plainText = snippet.plainText();
    // Going from plain to rich, the text is laid into a fresh document, with the default
    // attributes set on the block format and on the inserted characters.
    if (holdsPlainText(old) && !holdsPlainText(type)) {
        QTextDocument document;
        QTextCursor cursor(&document);
        cursor.setBlockCharFormat(defaultTextAttributes());
        cursor.insertText(plainText, defaultTextAttributes());
        snippet.setType(type);
        snippet.setAttributedText(document);
    } else if (!holdsPlainText(old) && holdsPlainText(type)) {
        // Pictures have no place in plain text.
        plainText.remove(QChar::ObjectReplacementCharacter);
        snippet.setType(type);
        snippet.setPlainTextForPlainType(plainText);
    } else {
        // Within one group, such as smart to code, the stored text is kept as it is and only the
        // type changes.
        snippet.setType(type);
    }
    // The editor's text is built again in the attributes of the new type.
    snippet.rerenderEditorText();
}
