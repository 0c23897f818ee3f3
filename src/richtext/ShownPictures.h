#pragma once

#include <QByteArray>
#include <QImage>

#include <functional>

class QTextDocument;
class QTextImageFormat;

// The pictures that texts show. A document draws an attachment's picture
// from its image resource: handed the file's bytes, Qt decodes the whole
// picture at every layout and paint, each blink of the caret included. Here
// each picture is decoded once, at the size the text shows it, and the
// document is handed that image; the attachment's format keeps the bytes for
// saving and copying.
//
// Until its picture is decoded, a document shows a light box of the
// picture's size. Nothing is decoded before the document is laid out (a text
// only read or written decodes nothing). A document of the GUI thread is
// handed its pictures as they come from a worker and laid out again where
// they stand; one of another thread decodes them as it is laid out.
//
// A picture whose header claims more pixels than the readers' limit, or that
// failed to decode once, is never decoded again; the text shows in its place
// a stand-in that says why (UnshownPicture), no wider than the text.
namespace ShownPictures {

// Registers with `document` the picture of the attachment whose format is
// `format` and whose file is `contents`.
void show(QTextDocument &document, const QTextImageFormat &format, const QByteArray &contents);

// The same for every picture of `document` (its text came from another
// document), laid out again where it is laid out already.
void showAll(QTextDocument &document);

// Hands `document` every picture it shows, decoded now on the calling thread:
// for a text drawn once, such as a thumbnail.
void decodeNow(QTextDocument &document);

// How pictures are decoded, on any thread; PictureReading::read unless a
// program that reads more kinds of picture sets its own. A decoder that
// refuses a picture as too large says so in `tooLarge`.
using Decoder = std::function<QImage(const QByteArray &contents, bool *tooLarge)>;
void setDecoder(Decoder decoder);

} // namespace ShownPictures
