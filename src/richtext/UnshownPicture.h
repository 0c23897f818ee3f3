#pragma once

#include <QImage>
#include <QPalette>
#include <QSizeF>
#include <QString>

// What a text shows in place of a picture it can't show: a framed box with a
// small crossed picture and the sentence that says why, drawn opaque in the
// palette's window colours so that it reads on any page. The sentence also
// goes with the image, under the key `sentenceKey`, for a tooltip.
namespace UnshownPicture {

inline constexpr auto sentenceKey = "Description";

// `shownAs` is the size the text gives the picture, in points; where it is
// invalid the box is of its own size, no wider than `widest` (none where it is
// not positive). `scale` is device pixels per point. A box too small for the
// sentence is a crossed box alone.
QImage standIn(const QString &sentence, const QSizeF &shownAs, qreal widest, qreal scale, const QPalette &palette);

// The sentence a stand-in carries; empty for any other picture.
QString sentenceOf(const QImage &image);

} // namespace UnshownPicture
