#include "richtext/GifPictureSizes.h"

namespace GifPictureSizes {
namespace {

constexpr char introducerImage = 0x2c;
constexpr char introducerExtension = 0x21;
constexpr quint8 hasColourTable = 0x80;

qint64 pixels(QSize size)
{
    return qint64(size.width()) * size.height();
}

// Reads the file front to back; every step moves on by at least one byte,
// so the walk is as long as the file at most.
class Walk
{
public:
    explicit Walk(QByteArrayView file)
        : m_file(file)
    {
    }
    bool has(qsizetype count) const { return m_file.size() - m_position >= count; }
    quint8 byte() { return quint8(m_file[m_position++]); }
    int littleEndian16()
    {
        const int low = byte();
        return low | byte() << 8;
    }
    void skip(qsizetype count) { m_position = qMin(m_file.size(), m_position + count); }
    // A colour table of the size the flags give, when they say there is one.
    void skipColourTable(quint8 flags)
    {
        if (flags & hasColourTable)
            skip(3 * (qsizetype(2) << (flags & 0x7)));
    }
    // Data sub-blocks up to the empty one.
    void skipSubBlocks()
    {
        while (has(1)) {
            const quint8 length = byte();
            if (length == 0)
                return;
            skip(length);
        }
    }

private:
    QByteArrayView m_file;
    qsizetype m_position = 0;
};

} // namespace

QSize Claims::largest() const
{
    return pixels(largestFrame) > pixels(canvas) ? largestFrame : canvas;
}

std::optional<Claims> read(QByteArrayView file)
{
    if (!file.startsWith("GIF87a") && !file.startsWith("GIF89a"))
        return std::nullopt;
    Walk walk(file);
    walk.skip(6);
    if (!walk.has(7))
        return std::nullopt;
    Claims claims;
    const int screenWidth = walk.littleEndian16();
    const int screenHeight = walk.littleEndian16();
    claims.screen = QSize(screenWidth, screenHeight);
    claims.canvas = claims.screen;
    const quint8 screenFlags = walk.byte();
    walk.skip(2); // background colour, aspect ratio
    walk.skipColourTable(screenFlags);
    while (walk.has(1)) {
        const char introducer = char(walk.byte());
        if (introducer == introducerExtension) {
            walk.skip(1); // label
            walk.skipSubBlocks();
        } else if (introducer == introducerImage) {
            if (!walk.has(9))
                break;
            const int left = walk.littleEndian16();
            const int top = walk.littleEndian16();
            const QSize frame(walk.littleEndian16(), walk.littleEndian16());
            if (claims.frameCount++ == 0) {
                claims.canvas = QSize(screenWidth > 0 ? screenWidth : left + frame.width(),
                                      screenHeight > 0 ? screenHeight : top + frame.height());
            }
            if (pixels(frame) > pixels(claims.largestFrame))
                claims.largestFrame = frame;
            walk.skipColourTable(walk.byte());
            walk.skip(1); // the code size of the compressed pixels
            walk.skipSubBlocks();
        } else {
            // The trailer, or a block no decoder reads past.
            break;
        }
    }
    return claims;
}

} // namespace GifPictureSizes
