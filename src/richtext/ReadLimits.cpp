/*
 * Holds LimitCounter, which adds up what a read builds, and the RichText functions that run it
 * over a built document or over plain text before it is built. Each add answers true while nothing
 * has failed. Only the first failure's sentence is kept, so message() names the first bound
 * crossed. Pictures are counted by the pixels their headers claim, so the pictures of a snippet
 * together stay within what the readers take for one picture.
 */
#include "richtext/ReadLimits.h"

#include "richtext/HeifPictureSizes.h"
#include "richtext/TextAttachment.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QLocale>
#include <QTextBlock>
#include <QTextDocument>

namespace {

QString translate(const char *text)
{
    return QCoreApplication::translate("RichText", text);
}

QString number(qint64 value)
{
    return QLocale().toString(value);
}

// The pixels a picture claims in its header; 0 for a file that tells none.
// Qt's readers don't know HEIF: its own boxes tell the size of its largest
// picture, which is what decoding it builds.
qint64 claimedPixels(const TextAttachment &attachment)
{
    if (!attachment.isPicture())
        return 0;
    const QLatin1String heic(UniformType::heic);
    // HEIF is recognised either by its recorded type or by its contents. A HEIF whose boxes
    // HeifPictureSizes::read rejects counts 0 pixels.
    if (attachment.fileType == heic || UniformType::forContents(attachment.contents) == heic) {
        const std::optional<HeifPictureSizes::Claims> claims = HeifPictureSizes::read(attachment.contents);
        return claims ? claims->largestPixels : 0;
    }
    QBuffer buffer;
    buffer.setData(attachment.contents);
    buffer.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&buffer).size();
    // Multiplied in qint64, so two large int sides don't overflow.
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

} // namespace

LimitCounter::LimitCounter(const ReadLimits &limits)
    : m_limits(limits)
{
}

bool LimitCounter::fail(const QString &message)
{
    // Only the first failure's message is kept; later ones are dropped.
    if (m_message.isEmpty())
        m_message = message;
    return false;
}

bool LimitCounter::addCharacters(qsizetype count)
{
    // Counting goes on after a failure, but each add answers false while passed() holds.
    m_characters += count;
    if (m_characters <= m_limits.characters)
        return !passed();
    return fail(translate("The text holds more than %1 characters, more than one snippet can hold.")
                    .arg(number(m_limits.characters)));
}

bool LimitCounter::addParagraph()
{
    // The per-paragraph run count restarts here. m_paragraphs starts at 1, so the first paragraph
    // is already counted and callers add only from the second on.
    m_paragraphFormatRuns = 0;
    if (++m_paragraphs <= m_limits.paragraphs)
        return !passed();
    return fail(translate("The text holds more than %1 paragraphs, more than one snippet can hold.")
                    .arg(number(m_limits.paragraphs)));
}

bool LimitCounter::addFormatRun()
{
    // The per-paragraph bound is checked first; a run that passes it is not added to the total.
    if (++m_paragraphFormatRuns > m_limits.formatRunsPerParagraph)
        return fail(translate("A paragraph of the text changes its formatting more than %1 times, more than one "
                              "snippet can hold.")
                        .arg(number(m_limits.formatRunsPerParagraph)));
    if (++m_formatRuns <= m_limits.formatRuns)
        return !passed();
    return fail(translate("The text changes its formatting more than %1 times, more than one snippet can hold.")
                    .arg(number(m_limits.formatRuns)));
}

bool LimitCounter::addAttachment(const TextAttachment &attachment)
{
    // The count is checked before the header is read, so an attachment over the count bound adds
    // no pixels.
    if (++m_attachments > m_limits.attachments)
        return fail(translate("The text holds more than %1 pictures and attachments, more than one snippet can hold.")
                        .arg(number(m_limits.attachments)));
    m_picturePixels += claimedPixels(attachment);
    if (m_picturePixels > m_limits.picturePixels)
        return fail(translate("The pictures of the text are larger than %1 MB of pixels together, more than one "
                              "snippet can hold.")
                        .arg(number(m_limits.picturePixels * 4 / (1024 * 1024))));
    return !passed();
}

namespace RichText {

ReadLimits snippetLimits()
{
    ReadLimits limits;
    limits.characters = 1'000'000;
    limits.paragraphs = 10'000;
    limits.formatRuns = 10'000;
    limits.formatRunsPerParagraph = 1'000;
    limits.attachments = 100;
    // What Qt's image readers take for one picture by default (128 MB at four bytes a pixel).
    limits.picturePixels = 32LL * 1024 * 1024;
    return limits;
}

QString beyondLimits(const QTextDocument &document, const ReadLimits &limits)
{
    // characterCount includes one separator per block. "ab" and "c" in two blocks give 5 - 2 = 3
    // characters.
    LimitCounter counter(limits);
    // Characters other than the paragraph ends.
    if (!counter.addCharacters(document.characterCount() - document.blockCount()))
        return counter.message();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The first block is already counted by the counter's start of 1.
        if (block != document.begin() && !counter.addParagraph())
            return counter.message();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Each fragment is a span of one format within a block, so each one is a single format
            // run.
            if (!counter.addFormatRun())
                return counter.message();
            if (const std::optional<TextAttachment> found = attachment(fragment.charFormat())) {
                // A fragment may hold several equal attachment characters, each counted.
                for (int i = 0; i < fragment.length(); ++i) {
                    // A fragment of n characters adds n to the attachment count and n times its
                    // pixels.
                    if (!counter.addAttachment(*found))
                        return counter.message();
                }
            }
        }
    }
    return {};
}

QString beyondLimits(QStringView plainText, const ReadLimits &limits)
{
    LimitCounter counter(limits);
    // Each \n ends a paragraph. "a\nb" is 3 - 1 = 2 characters in 2 paragraphs, the first counted
    // from the start.
    const qsizetype breaks = plainText.count(u'\n');
    if (!counter.addCharacters(plainText.size() - breaks))
        return counter.message();
    for (qsizetype i = 0; i < breaks; ++i) {
        if (!counter.addParagraph())
            return counter.message();
    }
    return {};
}

} // namespace RichText
