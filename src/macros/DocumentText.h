#pragma once

#include "macros/TextRange.h"

#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextDocument;

// Small helpers for editing a QTextDocument by UTF-16 positions, the way the
// macro passes see its text.
namespace DocumentText {

// The document's characters, one per document position (paragraph breaks as
// U+2029, attachments as U+FFFC).
QString rawText(const QTextDocument &document);
// The number of characters, without the document's closing paragraph break.
qsizetype length(const QTextDocument &document);
// The text of a range as a plain string (paragraph breaks as '\n').
QString plainTextOf(QTextCursor &cursor, TextRange range);
// The same read from the document's raw text, without moving a cursor.
QString plainTextOf(QStringView rawText, TextRange range);
// The char format of the character at `position`.
QTextCharFormat formatAt(QTextCursor &cursor, qsizetype position);
// Replaces a range by text in one format; empty text removes the range.
void replace(QTextCursor &cursor, TextRange range, const QString &text, const QTextCharFormat &format);

} // namespace DocumentText
