// RichText::copyDocument: a copy made block by block and fragment by
// fragment, in one edit block. QTextDocument::clone places its cursors through
// the text's layout, which for one paragraph of a million characters lays the
// whole paragraph out on both sides, a quarter of a second each time.
#include "richtext/RichText.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>

namespace RichText {

std::unique_ptr<QTextDocument> copyDocument(const QTextDocument &document)
{
    // Tables and other frames: Qt's own copy, which knows them.
    if (!document.rootFrame()->childFrames().isEmpty())
        return std::unique_ptr<QTextDocument>(document.clone());
    auto copy = std::make_unique<QTextDocument>();
    copy->setDefaultFont(document.defaultFont());
    copy->setDefaultTextOption(document.defaultTextOption());
    copy->setDefaultStyleSheet(document.defaultStyleSheet());
    copy->setIndentWidth(document.indentWidth());
    copy->setPageSize(document.pageSize());
    copy->setUseDesignMetrics(document.useDesignMetrics());
    copy->setMetaInformation(QTextDocument::DocumentTitle, document.metaInformation(QTextDocument::DocumentTitle));
    copy->setMetaInformation(QTextDocument::DocumentUrl, document.metaInformation(QTextDocument::DocumentUrl));
    copy->rootFrame()->setFrameFormat(document.rootFrame()->frameFormat());

    // Nothing of the copying is for the user to undo.
    copy->setUndoRedoEnabled(false);
    QTextCursor cursor(copy.get());
    cursor.beginEditBlock();
    QHash<const QTextList *, QTextList *> lists;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A list is an object of its document: the copy makes its own.
        QTextBlockFormat format = block.blockFormat();
        format.setObjectIndex(-1);
        if (block == document.begin()) {
            cursor.setBlockFormat(format);
            cursor.setBlockCharFormat(block.charFormat());
        } else {
            cursor.insertBlock(format, block.charFormat());
        }
        if (const QTextList *list = block.textList()) {
            QTextList *&made = lists[list];
            if (made)
                made->add(cursor.block());
            else
                made = cursor.createList(list->format());
        }
        for (auto it = block.begin(); !it.atEnd(); ++it)
            cursor.insertText(it.fragment().text(), it.fragment().charFormat());
    }
    cursor.endEditBlock();
    copy->setUndoRedoEnabled(true);
    restoreAttachmentResources(*copy);
    return copy;
}

} // namespace RichText
