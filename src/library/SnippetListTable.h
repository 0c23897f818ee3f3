#pragma once

#include <QListView>
#include <QPalette>
#include <QPixmap>

class HSSnippet;

// The picture that follows the pointer while snippets are dragged: the first
// snippet's type symbol and title, with the number of the others, on a
// small translucent rounded label, so that the folder or category under the
// pointer stays in sight.
QPixmap snippetDragImage(const QList<HSSnippet *> &snippets, const QPalette &palette);

// The snippet list's table: its drags show the picture above beside the
// pointer instead of the rows themselves.
class SnippetListTable : public QListView
{
    Q_OBJECT

public:
    using QListView::QListView;

    // Where the picture stands from the pointer: right of and below it.
    static constexpr QPoint kDragImageOffset{14, 10};

protected:
    void startDrag(Qt::DropActions supportedActions) override;
};
