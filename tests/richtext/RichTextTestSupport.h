/*
 * Shared helpers for the rich-text tests. They make small pictures and attachments in memory, read
 * RTF into a new document, and flatten a document into Run values that GoogleTest can compare and
 * print. runsOf passes each fragment of each block through runOf, merges neighbours of equal
 * format and marks each paragraph break with a "<par>" run. Two documents therefore compare equal
 * when their text and kept formatting agree, however their fragments happen to be split.
 */
#pragma once

#include "richtext/RichText.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

// Small pictures made on the spot, so tests need no binary fixtures.
inline QByteArray pictureBytes(const char *format, QColor colour = Qt::red, QSize size = QSize(4, 3))
{
    // RGB32 with one fill colour; `format` is a Qt image format name such as "PNG", "JPEG" or
    // "GIF".
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// displaySize is left unset, so the attachment has no display size of its own.
inline TextAttachment pngAttachment(const QString &name = QStringLiteral("picture.png"), QColor colour = Qt::red)
{
    TextAttachment attachment;
    attachment.contents = pictureBytes("PNG", colour);
    attachment.fileName = name;
    attachment.fileType = QString::fromLatin1(UniformType::png);
    return attachment;
}

// One run of a document: its text and the formatting this layer keeps.
struct Run {
    QString text;
    QString family;
    qreal pointSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QString foreground; // "" when automatic
    QString background;
    // The format's vertical alignment as an int, 0 being normal.
    int vertical = 0;
    QString link;

    bool operator==(const Run &) const = default;
};

inline void PrintTo(const Run &run, std::ostream *out)
{
    *out << '"' << run.text.toStdString() << "\" " << run.family.toStdString() << ' ' << run.pointSize
         << (run.bold ? " bold" : "") << (run.italic ? " italic" : "") << (run.underline ? " underline" : "")
         << (run.strike ? " strike" : "") << " fg=" << run.foreground.toStdString()
         << " bg=" << run.background.toStdString() << " v=" << run.vertical << " link=" << run.link.toStdString();
}

inline Run runOf(const QTextFragment &fragment)
{
    const QTextCharFormat format = fragment.charFormat();
    Run run;
    run.text = fragment.text();
    const QStringList families = format.fontFamilies().toStringList();
    run.family = families.isEmpty() ? QString() : families.first();
    run.pointSize = format.fontPointSize();
    // DemiBold and heavier count as bold, so a reader that maps bold to a nearby weight still
    // matches.
    run.bold = format.fontWeight() >= QFont::DemiBold;
    run.italic = format.fontItalic();
    run.underline = format.fontUnderline();
    run.strike = format.fontStrikeOut();
    // Colours are taken only when the property is set, so an explicit black differs from automatic
    // "".
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        run.foreground = format.foreground().color().name();
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        run.background = format.background().color().name();
    run.vertical = format.verticalAlignment();
    run.link = format.isAnchor() ? format.anchorHref() : QString();
    return run;
}

// Runs of the whole document; adjacent fragments of equal format merge.
inline std::vector<Run> runsOf(const QTextDocument &document)
{
    std::vector<Run> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            Run run = runOf(it.fragment());
            if (!runs.empty()) {
                // Compares the previous run with this run's text swapped in, so only the
                // formatting decides whether the two merge.
                Run merged = runs.back();
                merged.text = run.text;
                if (merged == run) {
                    runs.back().text += run.text;
                    continue;
                }
            }
            runs.push_back(run);
        }
        // A "<par>" run goes between blocks but not after the last one.
        if (block.next().isValid()) {
            Run paragraphEnd;
            paragraphEnd.text = QStringLiteral("<par>");
            runs.push_back(paragraphEnd);
        }
    }
    return runs;
}

// The document is returned even when reading fails; pass `result` to learn whether it did.
inline std::unique_ptr<QTextDocument> readRtfText(const QByteArray &rtf, RichTextReadResult *result = nullptr)
{
    auto document = std::make_unique<QTextDocument>();
    const RichTextReadResult read = RichText::readRtf(rtf, *document);
    if (result)
        *result = read;
    return document;
}
