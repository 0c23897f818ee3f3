#pragma once

#include <QImage>
#include <QPalette>
#include <QSizeF>
#include <QString>

class QPainter;
class QVariant;

// What a text shows in place of a picture it can't show: a framed box with a
// small crossed picture and the sentence that says why, drawn opaque in the
// palette's window colours so that it reads on any page.
//
// The document is handed the stand-in as an image that carries its sentence
// (under `sentenceKey`); UnshownPictureHandler lays it out and draws it at
// the size the text has room for.
namespace UnshownPicture {

inline constexpr auto sentenceKey = "Description";

// The box's size in points: the size the text gives the picture (`shownAs`),
// or where that is invalid a size of its own that fits the sentence; made
// smaller, its sides in proportion, to be no wider than `widest` where that is
// positive.
QSizeF boxSize(const QString &sentence, const QSizeF &shownAs, qreal widest);

// Draws the stand-in in `box`: the sentence in the largest font, up to the
// application's, that fits it; a box too small for the sentence is crossed.
void draw(QPainter &painter, const QRectF &box, const QString &sentence, const QPalette &palette);

// The stand-in as an image of its box, at `scale` pixels a point (a large
// box is drawn smaller), carrying its sentence.
QImage standIn(const QString &sentence, const QSizeF &shownAs, qreal widest, qreal scale, const QPalette &palette);

// The sentence of a stand-in a document is handed; empty for any other picture.
QString sentenceOf(const QVariant &shown);

// The palette stand-ins are drawn in on the calling thread: the application's
// on the GUI thread, a light one elsewhere.
QPalette palette();

} // namespace UnshownPicture
