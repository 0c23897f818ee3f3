/*
 * Reads and edits a QTextDocument by offsets into its raw text, moving a cursor the caller passes
 * in to select each range. Reads turn paragraph separators into '\n', and replace either deletes
 * the range or inserts text in one format.
 */
#include "macros/DocumentText.h"

#include <QTextDocument>

namespace DocumentText {

QString rawText(const QTextDocument &document)
{
    return document.toRawText();
}

qsizetype length(const QTextDocument &document)
{
    // characterCount includes the closing paragraph separator every document has; subtracting it
    // gives the editable length, so an empty document gives 0.
    return document.characterCount() - 1;
}

QString plainTextOf(QTextCursor &cursor, TextRange range)
{
    cursor.setPosition(static_cast<int>(range.location));
    cursor.setPosition(static_cast<int>(range.end()), QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

QString plainTextOf(QStringView rawText, TextRange range)
{
    QString text = rawText.sliced(range.location, range.length).toString();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

QTextCharFormat formatAt(QTextCursor &cursor, qsizetype position)
{
    // A cursor's charFormat is that of the character before it, so the cursor is placed one past
    // `position` to read the character at `position` itself.
    cursor.setPosition(static_cast<int>(position + 1));
    return cursor.charFormat();
}

void replace(QTextCursor &cursor, TextRange range, const QString &text, const QTextCharFormat &format)
{
    cursor.setPosition(static_cast<int>(range.location));
    cursor.setPosition(static_cast<int>(range.end()), QTextCursor::KeepAnchor);
    if (text.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(text, format);
}

} // namespace DocumentText
