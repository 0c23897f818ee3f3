#pragma once

#include "richtext/TextAttachment.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTextCharFormat>

#include <functional>
#include <memory>
#include <optional>

class QTextCursor;
class QTextDocument;
class QTextFormat;

// What a read gives back besides the document.
struct RichTextReadResult {
    // False when nothing could be read; the document is then left empty.
    bool ok = false;
    // A user-visible sentence: why the read failed, or, with ok, what was lost
    // (for example text cut off at the end). Empty after a clean read.
    QString message;
    // The read failed because the text passes its ReadLimits, or holds more
    // files than an archive may.
    bool beyondLimits = false;
};

// Bounds on what one read may build: a text beyond them freezes the editor
// that lays it out or fills memory. A read that would pass one stops there
// and fails, with the bound in its message.
struct ReadLimits {
    qsizetype characters = 0;
    qsizetype paragraphs = 0;
    // Runs of one character format: a text that switches bold on and off at
    // every character has one run per character.
    qsizetype formatRuns = 0;
    // The same within one paragraph, where each line's layout goes through
    // all of them: these cost the most.
    qsizetype formatRunsPerParagraph = 0;
    // Attachment characters; a picture referenced twice counts twice.
    qsizetype attachments = 0;
    // The pixels that the pictures claim together, each reference counted.
    qint64 picturePixels = 0;
};

// The rich-text layer: formatted text with attachments (pictures and other
// files) in a QTextDocument, read from and written to RTF, the flattened RTFD
// archive (RTF plus its attachment files in one block that begins with the
// bytes "rtfd") and HTML.
//
// In a document an attachment is one object character (U+FFFC) whose
// QTextImageFormat carries the attachment's original bytes, file name and
// type (see TextAttachment.h), so it survives copying between documents.
//
// Lengths in documents are points: margins, indents, spacing and tab stops,
// as RTF's twips / 20. Every call is reentrant; documents are not shared.
//
// Nothing here loads an outside resource: no file, no URL. An <img> of
// HTML that is not inline data is dropped. Nothing here writes a file.
//
// Typical uses:
//   store: RichText::readRtfd(snippetText, document);  plain = RichText::plainString(document);
//          archive = RichText::writeRtfd(document);
//   clipboard out: writeRtf / writeHtml / plainString of the same document.
//   clipboard, drops and imports in: RichText::read(data, document).
// RtfdArchive.h gives the archive's files themselves, for importers that
// need them without a document.
namespace RichText {

// "rtfd" at the start: a flattened RTFD archive.
bool isRtfd(const QByteArray &data);
// "{\rtf" at the start, after white space or a byte-order mark.
bool isRtf(const QByteArray &data);

// RTF. The reader replaces the document's content. Pictures embedded as
// \pict (PNG, JPEG) become attachments; attachment references of an RTFD's
// RTF without their files are dropped. Truncated or malformed input gives
// the text that could be recovered.
RichTextReadResult readRtf(const QByteArray &rtf, QTextDocument &document);
// Pictures are embedded as \pict: PNG and JPEG with their original bytes,
// other pictures converted to PNG; attachments that are no picture are left
// out (only RTFD carries them). Non-ASCII text is written as \u escapes.
QByteArray writeRtf(const QTextDocument &document);

// The flattened RTFD archive: "TXT.rtf" plus one file per attachment.
RichTextReadResult readRtfd(const QByteArray &archive, QTextDocument &document);
QByteArray writeRtfd(const QTextDocument &document);

// HTML through Qt. Inline pictures (data: URLs) become attachments; any other
// <img>, style sheet link or background is ignored, never fetched.
RichTextReadResult readHtml(const QString &html, QTextDocument &document);
// Attachments that are pictures are written inline as data: URLs.
QString writeHtml(const QTextDocument &document);

// HTML for a field of another program, a web editor's above all: inline
// elements only (<b>, <i>, <u>, <s>, <sub>, <sup>, <a>, <span>, <img>, and
// <br> between paragraphs), so that the text goes in where the caret is,
// inside the field's own paragraph. The text's body font (the family and size
// most of its characters have) is left out, and so is every font, size or
// colour its formats don't set: there the field's own apply. Sizes, fonts and
// colours set on parts of the text stay. Pictures go inline as data: URLs.
// `adjust`, when given, changes each fragment's format as it is written (the
// document itself stays as it is); neighbours it makes alike go out as one.
using CharFormatAdjustment = std::function<QTextCharFormat(const QTextCharFormat &)>;
QString writeInlineHtml(const QTextDocument &document, const CharFormatAdjustment &adjust = {});

// Any of the forms above, told apart by content; other data reads as UTF-8
// plain text.
RichTextReadResult read(const QByteArray &data, QTextDocument &document);
// The same within `limits`: a read beyond them fails and leaves the document empty.
RichTextReadResult read(const QByteArray &data, QTextDocument &document, const ReadLimits &limits);

// What one snippet may hold, checked where text comes in from outside.
ReadLimits snippetLimits();
// Why the document or plain text passes `limits`, in a sentence; empty when it doesn't.
QString beyondLimits(const QTextDocument &document, const ReadLimits &limits);
QString beyondLimits(QStringView plainText, const ReadLimits &limits);

// The plain string of a document (what a snippet's "plainText" holds):
// paragraphs end with "\n" (none after the last), each attachment or other
// object is one U+FFFC, line separators (U+2028) and no-break spaces stay.
// Position i of the document is index i of the string.
QString plainString(const QTextDocument &document);
// The text that leaves as plain text (clipboard, insertion): `plain` without
// the U+FFFC of attachments and other objects, which no plain field can show.
QString withoutObjectCharacters(QString plain);

// Inserts one attachment at the cursor, with the cursor's character format.
void insertAttachment(QTextCursor &cursor, const TextAttachment &attachment);
// The attachment that a character format describes, if any.
std::optional<TextAttachment> attachment(const QTextFormat &format);
// Every attachment of the document, in text order.
QList<TextAttachment> attachments(const QTextDocument &document);
// Registers the pictures of attachments that came from another document (a
// pasted fragment) with this one, so that it draws them.
void restoreAttachmentResources(QTextDocument &document);

// A copy of the document as QTextDocument::clone makes it (text, formats,
// lists, the document's settings, its attachments' pictures), made without
// laying the text out: for a long paragraph many times faster.
std::unique_ptr<QTextDocument> copyDocument(const QTextDocument &document);

} // namespace RichText
