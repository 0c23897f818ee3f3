#pragma once

#include <QObject>
#include <QTextObjectInterface>

class QTextDocument;

// Lays out and draws the pictures of one document's layout: a stand-in for a
// picture that is not shown (UnshownPicture) at the size the text has room
// for, laid out again as the text's width changes, drawn sharp at any size;
// every other picture as the layout's own picture handler does.
class UnshownPictureHandler : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // Puts a handler in front of the picture handler of `document`'s layout,
    // once; nothing where the document has no layout yet.
    static void install(QTextDocument &document);

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;

private:
    UnshownPictureHandler(QTextObjectInterface *pictures, QObject *layout);

    // The layout's own handler, which the layout owns.
    QTextObjectInterface *m_pictures;
};
