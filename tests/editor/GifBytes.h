#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>

// A GIF made byte by byte: a logical screen of `screen`, a two-colour table
// (red, then `second`), and one frame at each of `frames`, each frame's
// pixels one of colour 0 or 1 (by its number, alternating) and the rest left
// as the screen was, shown `delayCs` hundredths of a second.
inline QByteArray gifBytes(QSize screen, const QList<QRect> &frames, int delayCs = 5, QRgb second = 0xff00ff00)
{
    const auto le16 = [](QByteArray &bytes, int value) {
        bytes.append(char(value & 0xff));
        bytes.append(char((value >> 8) & 0xff));
    };
    QByteArray gif("GIF89a");
    le16(gif, screen.width());
    le16(gif, screen.height());
    gif.append(char(0x80)); // a global table of two colours
    gif.append(char(0));
    gif.append(char(0));
    gif.append(QByteArray("\xff\x00\x00", 3));
    gif.append(char(qRed(second)));
    gif.append(char(qGreen(second)));
    gif.append(char(qBlue(second)));
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QRect &frame = frames.at(i);
        gif.append(QByteArray("\x21\xf9\x04\x00", 4));
        le16(gif, delayCs);
        gif.append(QByteArray("\x00\x00", 2));
        gif.append(char(0x2c));
        le16(gif, frame.x());
        le16(gif, frame.y());
        le16(gif, frame.width());
        le16(gif, frame.height());
        gif.append(char(0));
        // Code size 2: clear, the colour, end; the rest of the frame stays as it was.
        gif.append(i % 2 == 0 ? QByteArray("\x02\x02\x44\x01\x00", 5) : QByteArray("\x02\x02\x4c\x01\x00", 5));
    }
    gif.append(char(0x3b));
    return gif;
}
