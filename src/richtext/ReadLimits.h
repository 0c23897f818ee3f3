#pragma once

#include "richtext/RichText.h"

// Counts what a read builds against its ReadLimits. Each add answers false
// once a bound is passed, and message() then says which, in a sentence.
class LimitCounter
{
public:
    explicit LimitCounter(const ReadLimits &limits);

    bool addCharacters(qsizetype count);
    bool addParagraph();
    bool addFormatRun();
    // An attachment character; a picture's pixels are read from its header, never decoded.
    bool addAttachment(const TextAttachment &attachment);

    bool passed() const { return !m_message.isEmpty(); }
    const QString &message() const { return m_message; }

private:
    bool fail(const QString &message);

    ReadLimits m_limits;
    qsizetype m_characters = 0;
    qsizetype m_paragraphs = 1;
    qsizetype m_formatRuns = 0;
    qsizetype m_paragraphFormatRuns = 0;
    qsizetype m_attachments = 0;
    qint64 m_picturePixels = 0;
    QString m_message;
};
