#include "editor/DisplayParagraphs.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <optional>

namespace DisplayParagraphs {

namespace {

// The mark of a block that continues a paragraph: a number of its own, so
// that a block split off it, which starts with a copy, can be told apart.
constexpr int kContinuationMark = QTextFormat::UserProperty + 0x5A10;
// The space below its paragraph that a block followed by a shown break holds aside.
constexpr int kHeldBottomMargin = QTextFormat::UserProperty + 0x5A11;
// How far back from kBlockLength a space is looked for to break after.
constexpr int kSpaceSearch = kBlockLength / 4;

QVariant markOf(const QTextBlock &block)
{
    return block.blockFormat().property(kContinuationMark);
}

// Whether `block` starts with a copy of the previous block's mark: a real break precedes it.
bool isCopy(const QTextBlock &block)
{
    const QVariant mark = markOf(block);
    return mark.isValid() && block.previous().isValid() && markOf(block.previous()) == mark;
}

bool breakFollows(const QTextBlock &block)
{
    return continuesParagraph(block.next());
}

qint64 nextMark()
{
    static qint64 last = 0;
    return ++last;
}

QTextBlockFormat withoutMark(QTextBlockFormat format)
{
    format.clearProperty(kContinuationMark);
    return format;
}

// `format` with the space below held aside (a shown break follows) or given back.
QTextBlockFormat withBottomMarginHeld(QTextBlockFormat format, bool held)
{
    const QVariant aside = format.property(kHeldBottomMargin);
    if (held) {
        const qreal margin = aside.isValid() ? aside.toReal() : format.bottomMargin();
        format.clearProperty(QTextFormat::BlockBottomMargin);
        if (margin != 0)
            format.setProperty(kHeldBottomMargin, margin);
    } else if (aside.isValid()) {
        format.clearProperty(kHeldBottomMargin);
        format.setBottomMargin(aside.toReal());
    }
    return format;
}

// The format `block`'s paragraph has where it starts.
QTextBlockFormat paragraphFormatOf(QTextBlock block)
{
    while (continuesParagraph(block))
        block = block.previous();
    return block.blockFormat();
}

// Splits each block from `block` on, up to the one that holds `last`, that
// is longer than a shown block may be.
void splitBlocks(QTextCursor &cursor, QTextBlock block, int last)
{
    for (; block.isValid() && block.position() <= last; block = block.next()) {
        const int end = block.position() + block.length() - 1;
        if (end - block.position() <= kLongestBlock)
            continue;
        // The rest goes into a new block, which the loop meets next.
        cursor.setPosition(endOfShownBlock(block, block.position()));
        insertShownBreak(cursor, block, cursor.charFormat());
        ++last;
    }
}

} // namespace

bool continuesParagraph(const QTextBlock &block)
{
    if (!block.isValid())
        return false;
    const QVariant mark = markOf(block);
    if (!mark.isValid())
        return false;
    const QTextBlock previous = block.previous();
    return previous.isValid() && markOf(previous) != mark;
}

bool holdsShownBreaks(const QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (continuesParagraph(block))
            return true;
    }
    return false;
}

int endOfShownBlock(const QTextBlock &paragraph, int from)
{
    const int end = paragraph.position() + paragraph.length() - 1;
    if (end - from <= kLongestBlock)
        return end;
    const QTextDocument *document = paragraph.document();
    const int target = from + kBlockLength;
    // After a space the break looks like the wrap of a line.
    for (int at = target; at > target - kSpaceSearch; --at) {
        if (document->characterAt(at - 1) == QLatin1Char(' '))
            return at;
    }
    // Never between the halves of a character.
    return document->characterAt(target).isLowSurrogate() ? target - 1 : target;
}

QTextBlockFormat continuation(QTextBlockFormat paragraph, const QTextDocument &document)
{
    const auto *list = qobject_cast<const QTextList *>(document.objectForFormat(paragraph));
    // The space below is the paragraph's, until a break follows this block too.
    paragraph = withBottomMarginHeld(paragraph, false);
    paragraph.setProperty(kContinuationMark, nextMark());
    // It reads as the next line of the paragraph: no space above, no
    // first-line indent, and no second bullet of a list, though indented as
    // the item's text is.
    paragraph.setTopMargin(0);
    paragraph.setTextIndent(0);
    if (list) {
        paragraph.setIndent(paragraph.indent() + list->format().indent());
        paragraph.clearProperty(QTextFormat::ObjectIndex);
    }
    return paragraph;
}

void insertShownBreak(QTextCursor &cursor, const QTextBlock &paragraph, const QTextCharFormat &characters)
{
    const QTextBlockFormat continued = continuation(paragraph.blockFormat(), *paragraph.document());
    const QTextBlockFormat ending = cursor.blockFormat();
    const QTextBlockFormat held = withBottomMarginHeld(ending, true);
    if (held != ending)
        cursor.setBlockFormat(held);
    cursor.insertBlock(continued, characters);
}

void splitLongParagraphs(QTextDocument &document)
{
    QTextCursor cursor(&document);
    // In one edit, so that the cursor does not lay out each long rest it lands in.
    cursor.beginEditBlock();
    splitBlocks(cursor, document.begin(), int(document.characterCount()));
    cursor.endEditBlock();
}

bool holdsLongBlocks(const QTextDocument &document, int from, int to)
{
    const QTextBlock last = document.findBlock(to);
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        if (block.length() - 1 > kLongestBlock)
            return true;
        if (block == last)
            break;
    }
    return false;
}

void splitGrownBlocks(QTextDocument &document, int from, int to, int caret)
{
    if (!holdsLongBlocks(document, from, to))
        return;
    QTextCursor cursor(&document);
    QTextCursor kept(&document);
    kept.setPosition(caret);
    cursor.joinPreviousEditBlock();
    splitBlocks(cursor, document.findBlock(from), to);
    // A redo leaves the caret after its last change: the character before
    // the caret given its own format again is that change, so that a redo of
    // the typing leaves the caret after what was typed, as it does elsewhere.
    if (!kept.atBlockStart()) {
        cursor.setPosition(kept.position() - 1);
        cursor.setPosition(kept.position(), QTextCursor::KeepAnchor);
        cursor.setCharFormat(cursor.charFormat());
    }
    cursor.endEditBlock();
}

void join(QTextDocument &document)
{
    QList<int> shownBreaks;
    QList<std::pair<int, QTextBlockFormat>> settled;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (continuesParagraph(block)) {
            shownBreaks << block.position() - 1;
            continue;
        }
        const QTextBlockFormat format = block.blockFormat();
        if (format.hasProperty(kContinuationMark) || format.hasProperty(kHeldBottomMargin))
            settled.append({block.position(), withBottomMarginHeld(withoutMark(format), false)});
    }
    if (shownBreaks.isEmpty() && settled.isEmpty())
        return;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const auto &[position, format] : std::as_const(settled)) {
        cursor.setPosition(position);
        cursor.setBlockFormat(format);
    }
    // From the end, so that earlier positions stay valid. A merged block
    // keeps the format of the first, the paragraph's own.
    for (auto it = shownBreaks.crbegin(); it != shownBreaks.crend(); ++it) {
        cursor.setPosition(*it);
        cursor.deleteChar();
    }
    cursor.endEditBlock();
}

std::unique_ptr<QTextDocument> storedText(const QTextDocument &shown)
{
    std::unique_ptr<QTextDocument> copy(shown.clone());
    join(*copy);
    return copy;
}

void settleEditedBlocks(QTextDocument &document, int from, int to)
{
    QTextBlock block = document.findBlock(from);
    if (block.previous().isValid())
        block = block.previous();
    const QTextBlock last = document.findBlock(to);
    // The settled format of the paragraph the walk is in.
    std::optional<QTextBlockFormat> paragraph;
    QList<std::pair<int, QTextBlockFormat>> changes;
    for (; block.isValid(); block = block.next()) {
        const QTextBlockFormat current = block.blockFormat();
        QTextBlockFormat settled = current;
        if (isCopy(block)) {
            // A real break: what follows it is a paragraph like the one it
            // was split from, as after a break typed in any paragraph.
            if (!paragraph)
                paragraph = paragraphFormatOf(block.previous());
            settled = withoutMark(*paragraph);
        }
        if (!continuesParagraph(block))
            paragraph = settled;
        settled = withBottomMarginHeld(settled, breakFollows(block));
        if (settled != current)
            changes.append({block.position(), settled});
        if (block == last)
            break;
    }
    if (changes.isEmpty())
        return;
    QTextCursor cursor(&document);
    cursor.joinPreviousEditBlock();
    for (const auto &[position, format] : std::as_const(changes)) {
        cursor.setPosition(position);
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
}

void setParagraphFormat(const QTextCursor &cursor, const QTextBlockFormat &format)
{
    QTextDocument *document = cursor.document();
    QTextBlock first = document->findBlock(cursor.selectionStart());
    while (continuesParagraph(first))
        first = first.previous();
    QTextBlock last = document->findBlock(cursor.selectionEnd());
    while (breakFollows(last))
        last = last.next();
    QList<std::pair<int, QTextBlockFormat>> blocks;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QTextBlockFormat shown = continuesParagraph(block) ? continuation(format, *document) : format;
        blocks.append({block.position(), withBottomMarginHeld(shown, breakFollows(block))});
        if (block == last)
            break;
    }
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (const auto &[position, shown] : std::as_const(blocks)) {
        edit.setPosition(position);
        edit.setBlockFormat(shown);
    }
    edit.endEditBlock();
}

} // namespace DisplayParagraphs
