/*
 * Finds macro chips in a QTextDocument by walking its blocks and fragments, a chip being whatever
 * MacroTextAttachment::fromFormat reads from a fragment's char format. forEachChip is the single
 * walk that positionOfChip and chipsIn build on, reporting every character of a chip fragment. The
 * format helpers remove chip properties from copies, and sameContent compares two documents after
 * joining their shown breaks through DisplayParagraphs.
 */
#include "editor/ChipText.h"

#include "editor/DisplayParagraphs.h"
#include "macros/MacroTextAttachment.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace ChipText {

qsizetype length(const QTextDocument &document)
{
    // characterCount counts the paragraph separator that closes the document, so an empty document
    // has a count of 1 and a length of 0.
    return document.characterCount() - 1;
}

QTextCharFormat formatOfCharacter(const QTextDocument &document, int position)
{
    const QTextBlock block = document.findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position))
            return fragment.charFormat();
    }
    // Reached when no fragment holds `position`, such as the block's own break or an empty block.
    // The block's char format stands in there.
    return block.charFormat();
}

std::shared_ptr<MacroTextAttachment> chipAt(const QTextDocument &document, int position)
{
    // The closing break and anything past it give null before any format is read.
    if (position < 0 || position >= length(document))
        return nullptr;
    return MacroTextAttachment::fromFormat(formatOfCharacter(document, position));
}

void forEachChip(const QTextDocument &document,
                 const std::function<void(int, const std::shared_ptr<MacroTextAttachment> &)> &visit)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const std::shared_ptr<MacroTextAttachment> chip = MacroTextAttachment::fromFormat(fragment.charFormat());
            if (!chip)
                continue;
            // A fragment of length 3 reports its chip at three consecutive positions, so chipsIn
            // lists the chip three times.
            for (int i = 0; i < fragment.length(); ++i)
                visit(fragment.position() + i, chip);
        }
    }
}

std::optional<int> positionOfChip(const QTextDocument &document, const MacroTextAttachment *chip)
{
    std::optional<int> found;
    if (!chip)
        return found;
    forEachChip(document, [&](int position, const std::shared_ptr<MacroTextAttachment> &candidate) {
        // Only the first match is kept. The walk still runs to the end of the document.
        if (!found && candidate.get() == chip)
            found = position;
    });
    return found;
}

QList<std::shared_ptr<MacroTextAttachment>> chipsIn(const QTextDocument &document)
{
    QList<std::shared_ptr<MacroTextAttachment>> chips;
    forEachChip(document, [&chips](int, const std::shared_ptr<MacroTextAttachment> &chip) { chips << chip; });
    return chips;
}

QTextCharFormat withoutChip(QTextCharFormat format)
{
    // ObjectType is cleared only when it is the chip's type, which keeps other inline objects. The
    // chip's own properties are always cleared.
    if (format.objectType() == MacroTextAttachment::objectType)
        format.clearProperty(QTextFormat::ObjectType);
    format.clearProperty(MacroTextAttachment::attachmentProperty);
    format.clearProperty(MacroTextAttachment::pointingHandCursorProperty);
    return format;
}

QTextCharFormat chipTextAttributes(const MacroTextAttachment &chip)
{
    QTextCharFormat attributes = chip.attributes();
    attributes.clearBackground();
    return withoutChip(attributes);
}

std::unique_ptr<QTextDocument> documentOfSelection(const QTextCursor &cursor)
{
    auto copy = std::make_unique<QTextDocument>();
    // An empty selection gives an empty document.
    QTextCursor(copy.get()).insertFragment(cursor.selection());
    return copy;
}

namespace {

bool sameStoredContent(const QTextDocument &a, const QTextDocument &b)
{
    // Raw text is compared first, which rejects most differences before any format is walked.
    if (a.toRawText() != b.toRawText())
        return false;
    QTextBlock blockA = a.begin();
    QTextBlock blockB = b.begin();
    for (; blockA.isValid() && blockB.isValid(); blockA = blockA.next(), blockB = blockB.next()) {
        if (blockA.blockFormat() != blockB.blockFormat())
            return false;
        auto itA = blockA.begin();
        auto itB = blockB.begin();
        // Fragments must match in length as well as format, so the same text split at other points
        // counts as different.
        for (; !itA.atEnd() && !itB.atEnd(); ++itA, ++itB) {
            if (itA.fragment().length() != itB.fragment().length()
                || itA.fragment().charFormat() != itB.fragment().charFormat())
                return false;
        }
        if (itA.atEnd() != itB.atEnd())
            return false;
    }
    // Both walks must end together. Otherwise one document has more blocks.
    return blockA.isValid() == blockB.isValid();
}

} // namespace

bool sameContent(const QTextDocument &a, const QTextDocument &b)
{
    // A break that is only shown is no part of the text.
    std::unique_ptr<QTextDocument> joinedA;
    std::unique_ptr<QTextDocument> joinedB;
    // A joined copy is made only for a document with shown breaks. A null pointer falls back to
    // the document itself.
    if (DisplayParagraphs::holdsShownBreaks(a))
        joinedA = DisplayParagraphs::storedText(a);
    if (DisplayParagraphs::holdsShownBreaks(b))
        joinedB = DisplayParagraphs::storedText(b);
    return sameStoredContent(joinedA ? *joinedA : a, joinedB ? *joinedB : b);
}

} // namespace ChipText
