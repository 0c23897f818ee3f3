#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSize>
#include <QString>

// The PNG file of a screenshot-like picture: a gradient with lines of text,
// which compresses about as well as a real screenshot does. The default size
// is a 4K screen's.
inline QByteArray screenshotPng(QSize size = QSize(3840, 2160))
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(220, 230, 250));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    for (int y = 60; y < size.height(); y += 60)
        painter.drawText(40, y, QStringLiteral("A window's text, as a screenshot shows it"));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
