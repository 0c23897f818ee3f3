#pragma once

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>

// Whether the help window shows `heading` where it was opened: at the top of
// its view, or in view with the text scrolled as far as it goes.
inline bool showsHeadingAtTop(QTextBrowser *help, const QString &heading)
{
    QTextDocument *document = help->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.text().trimmed() != heading)
            continue;
        const QScrollBar *scroll = help->verticalScrollBar();
        const int top = qRound(document->documentLayout()->blockBoundingRect(block).top()) - scroll->value();
        const bool atTop = top >= -2 && top < help->viewport()->height() / 4;
        const bool inViewAtTheEnd
            = scroll->value() == scroll->maximum() && top >= 0 && top < help->viewport()->height();
        return atTop || inViewAtTheEnd;
    }
    return false;
}
