#include "editor/DisplayParagraphs.h"

#include <QTextCursor>
#include <QTextDocument>

namespace DisplayParagraphs {

namespace {

// The mark of a block that continues a paragraph: a number of its own, so
// that a block split off it, which starts with a copy, can be told apart.
constexpr int kContinuationMark = QTextFormat::UserProperty + 0x5A10;
// How far back from kBlockLength a space is looked for to break after.
constexpr int kSpaceSearch = kBlockLength / 4;

QVariant markOf(const QTextBlock &block)
{
    return block.blockFormat().property(kContinuationMark);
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

} // namespace

bool continuesParagraph(const QTextBlock &block)
{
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

QTextBlockFormat continuation(QTextBlockFormat paragraph)
{
    paragraph.setProperty(kContinuationMark, nextMark());
    // It reads as the next line of the paragraph: no space above, no indent,
    // and no second bullet of a list.
    paragraph.setTopMargin(0);
    paragraph.setTextIndent(0);
    paragraph.clearProperty(QTextFormat::ObjectIndex);
    return paragraph;
}

void splitLongParagraphs(QTextDocument &document)
{
    QTextCursor cursor(&document);
    // In one edit, so that the cursor does not lay out each long rest it lands in.
    cursor.beginEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int end = block.position() + block.length() - 1;
        if (end - block.position() <= kLongestBlock)
            continue;
        // The rest goes into a new block, which the loop meets next.
        cursor.setPosition(endOfShownBlock(block, block.position()));
        cursor.insertBlock(continuation(block.blockFormat()));
    }
    cursor.endEditBlock();
}

void join(QTextDocument &document)
{
    QList<int> shownBreaks;
    QList<int> markedBlocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (continuesParagraph(block))
            shownBreaks << block.position() - 1;
        else if (markOf(block).isValid())
            markedBlocks << block.position();
    }
    if (shownBreaks.isEmpty() && markedBlocks.isEmpty())
        return;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const int position : std::as_const(markedBlocks)) {
        cursor.setPosition(position);
        cursor.setBlockFormat(withoutMark(cursor.blockFormat()));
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

void unmarkInheritedCopies(QTextDocument &document, int from, int to)
{
    QTextBlock block = document.findBlock(from);
    const QTextBlock last = document.findBlock(to);
    QList<QTextBlock> copies;
    for (; block.isValid(); block = block.next()) {
        const QVariant mark = markOf(block);
        if (mark.isValid() && block.previous().isValid() && markOf(block.previous()) == mark)
            copies << block;
        if (block == last)
            break;
    }
    if (copies.isEmpty())
        return;
    QTextCursor cursor(&document);
    cursor.joinPreviousEditBlock();
    for (const QTextBlock &copy : std::as_const(copies)) {
        cursor.setPosition(copy.position());
        cursor.setBlockFormat(withoutMark(copy.blockFormat()));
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
    while (last.next().isValid() && continuesParagraph(last.next()))
        last = last.next();
    QList<std::pair<int, bool>> blocks;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        blocks.append({block.position(), continuesParagraph(block)});
        if (block == last)
            break;
    }
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (const auto &[position, continues] : std::as_const(blocks)) {
        edit.setPosition(position);
        edit.setBlockFormat(continues ? continuation(format) : withoutMark(format));
    }
    edit.endEditBlock();
}

} // namespace DisplayParagraphs
