#pragma once

#include <QTextCharFormat>
#include <QTextCursor>

#include <functional>
#include <memory>
#include <optional>

class MacroTextAttachment;
class QTextDocument;

// Finding and handling the macro chips of an editor document.
namespace ChipText {

// The number of characters, without the document's closing paragraph break.
qsizetype length(const QTextDocument &document);
// The char format of the character at `position`.
QTextCharFormat formatOfCharacter(const QTextDocument &document, int position);
// The chip at `position`, or null.
std::shared_ptr<MacroTextAttachment> chipAt(const QTextDocument &document, int position);
// Where `chip` stands, found by identity (equal macro strings elsewhere do not count).
std::optional<int> positionOfChip(const QTextDocument &document, const MacroTextAttachment *chip);
// Every chip with its position, from the start of the text.
void forEachChip(const QTextDocument &document,
                 const std::function<void(int, const std::shared_ptr<MacroTextAttachment> &)> &visit);
QList<std::shared_ptr<MacroTextAttachment>> chipsIn(const QTextDocument &document);
// A format without the chip it may carry: what text next to a chip gets.
QTextCharFormat withoutChip(QTextCharFormat format);
// The attributes a copy of `chip` is made with: its own, without background.
QTextCharFormat chipTextAttributes(const MacroTextAttachment &chip);
// A new document holding the selection of `cursor` (sharing its chips).
std::unique_ptr<QTextDocument> documentOfSelection(const QTextCursor &cursor);
// Whether two texts hold the same characters in the same formats, chips
// compared by identity; breaks that are only shown do not count.
bool sameContent(const QTextDocument &a, const QTextDocument &b);

} // namespace ChipText
