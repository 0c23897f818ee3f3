#pragma once

#include <QTextBlock>
#include <QTextBlockFormat>

#include <memory>

class QTextCursor;
class QTextDocument;

// A long paragraph is shown in the editor as several blocks: Qt lays a block
// out whole at every change, about a microsecond a character, so a paragraph
// of a million characters would hold the window for seconds at each key.
// The break between two such blocks is only shown, never stored: the block
// after it carries a mark, and the text is joined again when it leaves the
// editor (saved, copied, dragged).
//
// A block made by splitting a marked one (Return, a pasted break) starts with
// a copy of its mark; a mark equal to the previous block's is such a copy and
// stands for a real break, which settleEditedBlocks() makes a paragraph of its own.
//
// The blocks read as one paragraph: only the first has the paragraph's space
// above, first-line indent and list bullet, only the last its space below;
// the others hold that space below aside, to be given back where a block ends
// a paragraph again.
namespace DisplayParagraphs {

// A paragraph longer than this is shown as several blocks.
constexpr int kLongestBlock = 3000;
// About how long each shown block of a long paragraph is.
constexpr int kBlockLength = 2000;

// Whether the break before `block` is only shown: it continues the paragraph of the block before it.
bool continuesParagraph(const QTextBlock &block);
// Whether the document holds a break that is only shown.
bool holdsShownBreaks(const QTextDocument &document);
// Where the block shown from `from` (a paragraph's start or a shown break)
// ends: the paragraph's end, or, in a long paragraph, just after a space
// near kBlockLength characters on.
int endOfShownBlock(const QTextBlock &paragraph, int from);
// The format of a block that continues a paragraph of `paragraph`'s format
// in `document` (the document that holds the paragraph's list, if any).
QTextBlockFormat continuation(QTextBlockFormat paragraph, const QTextDocument &document);
// Ends the shown block at `cursor` and starts one that continues `paragraph`
// (a block of this or another document), its characters of `characters`' format.
void insertShownBreak(QTextCursor &cursor, const QTextBlock &paragraph, const QTextCharFormat &characters);

// Shows every long paragraph of `document` as several blocks.
void splitLongParagraphs(QTextDocument &document);
// Whether a block between `from` and `to` is longer than a shown block may be.
bool holdsLongBlocks(const QTextDocument &document, int from, int to);
// Shows the blocks between `from` and `to` that grew too long as several
// blocks, as part of the edit before, so that an undo takes both back; a
// redo leaves the caret at `caret`.
void splitGrownBlocks(QTextDocument &document, int from, int to, int caret);
// Removes the breaks that are only shown, and every mark: the stored text.
void join(QTextDocument &document);
// The text the editor's `shown` document stands for, as it is stored: a copy, joined.
std::unique_ptr<QTextDocument> storedText(const QTextDocument &shown);
// Settles the blocks between `from` and `to` after an edit, as part of it:
// a block whose mark is a copy (it follows a real break) takes its
// paragraph's format, and each block holds its space below aside exactly
// while a shown break follows it.
void settleEditedBlocks(QTextDocument &document, int from, int to);
// Gives the paragraphs of the selection of `cursor` the format `format`,
// keeping which of their blocks continue them.
void setParagraphFormat(const QTextCursor &cursor, const QTextBlockFormat &format);

} // namespace DisplayParagraphs
