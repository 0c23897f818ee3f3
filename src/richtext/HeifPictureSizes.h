#pragma once

#include <QByteArrayView>

#include <optional>

// What a HEIF file says about the sizes of its pictures, read from its boxes
// before any decoder runs. libheif checks only each side of an image against
// its limit, and builds a grid or overlay picture at the size its own data
// claims, whatever the primary image's size says, and its HEVC decoder
// allocates what a tile's sequence parameters say: the claims are checked here.
namespace HeifPictureSizes {

struct Claims {
    // The largest picture any image ("ispe"), coded sequence, grid or
    // overlay stands for, in pixels.
    qint64 largestPixels = 0;
    // The pixels of all of them together.
    qint64 totalPixels = 0;
    // The most tiles one grid is made of.
    qint64 largestTileCount = 0;
};

// None when the file has no meta box or more than one, two items share a
// number, an item is placed twice, or a grid or overlay hides its size.
std::optional<Claims> read(QByteArrayView file);

} // namespace HeifPictureSizes
