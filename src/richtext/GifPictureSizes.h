#pragma once

#include <QByteArrayView>
#include <QSize>

#include <optional>

// What a GIF says about the pictures it builds, read from its blocks before
// any decoder runs. Qt's reader tells the size of the first frame only, and
// even that is not the logical screen it decodes every frame onto; a file of
// a few bytes may claim a screen of many millions of pixels behind a first
// frame of one. The walk skips the pixel data block by block, decoding nothing.
namespace GifPictureSizes {

struct Claims {
    // The logical screen as the header gives it.
    QSize screen;
    // The picture a decoder draws the frames onto: the screen, or where the
    // screen gives a side of 0, the first frame's extent on that side.
    QSize canvas;
    // The frame of the most pixels.
    QSize largestFrame;
    qsizetype frameCount = 0;
    // Of the canvas and every frame, the size of the most pixels.
    QSize largest() const;
};

// None when `file` is no GIF (no header and logical screen). A file that
// ends early or meets a block it doesn't know is read up to there, as the
// decoder reads it.
std::optional<Claims> read(QByteArrayView file);

} // namespace GifPictureSizes
