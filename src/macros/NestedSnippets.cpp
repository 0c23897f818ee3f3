// Nested snippets: a snippet macro stands for the whole text of another snippet.

#include "macros/DocumentText.h"
#include "macros/HSSnippetMacroInterpreter.h"
#include "macros/MacroSnippetStore.h"

#include "platform/Log.h"
#include "platform/ServiceRegistry.h"

#include "richtext/RichText.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace {

// The properties "matchFormat" takes over from the outer text: fonts and colours.
constexpr int kFontAndColourProperties[] = {
    QTextFormat::FontFamilies,        QTextFormat::FontStyleName,       QTextFormat::FontPointSize,
    QTextFormat::FontPixelSize,       QTextFormat::FontSizeAdjustment,  QTextFormat::FontWeight,
    QTextFormat::FontItalic,          QTextFormat::FontUnderline,       QTextFormat::FontOverline,
    QTextFormat::FontStrikeOut,       QTextFormat::FontFixedPitch,      QTextFormat::FontCapitalization,
    QTextFormat::FontLetterSpacing,   QTextFormat::FontLetterSpacingType, QTextFormat::FontWordSpacing,
    QTextFormat::FontStretch,         QTextFormat::FontStyleHint,       QTextFormat::FontStyleStrategy,
    QTextFormat::FontKerning,         QTextFormat::FontHintingPreference, QTextFormat::TextUnderlineStyle,
    QTextFormat::TextUnderlineColor,  QTextFormat::TextOutline,         QTextFormat::ForegroundBrush,
    QTextFormat::BackgroundBrush,
};

QTextCharFormat withOuterFontAndColour(QTextCharFormat format, const QTextCharFormat &outer)
{
    for (int property : kFontAndColourProperties) {
        format.clearProperty(property);
        if (outer.hasProperty(property))
            format.setProperty(property, outer.property(property));
    }
    return format;
}

// Gives the inserted text the outer text's font, colour and paragraph
// attributes; attachments (images, chips) keep what makes them attachments.
void matchOuterFormat(QTextDocument &document, TextRange inserted, const QTextCharFormat &outerChar,
                      const QTextBlockFormat &outerBlock)
{
    QList<std::pair<TextRange, QTextCharFormat>> changes;
    QTextCursor cursor(&document);
    for (QTextBlock block = document.findBlock(static_cast<int>(inserted.location));
         block.isValid() && block.position() <= inserted.end(); block = block.next()) {
        cursor.setPosition(block.position());
        cursor.setBlockFormat(outerBlock);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const qsizetype start = std::max<qsizetype>(fragment.position(), inserted.location);
            const qsizetype end = std::min<qsizetype>(fragment.position() + fragment.length(), inserted.end());
            if (start < end)
                changes.append({TextRange{start, end - start}, withOuterFontAndColour(fragment.charFormat(), outerChar)});
        }
    }
    for (const auto &[range, format] : changes) {
        cursor.setPosition(static_cast<int>(range.location));
        cursor.setPosition(static_cast<int>(range.end()), QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

// Previews show the pictures of a nested image snippet fitted into 128 × 128.
void scalePictures(QTextDocument &document)
{
    static const QStringList sizedTypes{QStringLiteral("public.jpeg"), QStringLiteral("public.jpg"),
                                        QStringLiteral("public.png"), QStringLiteral("public.gif"),
                                        QStringLiteral("com.compuserve.gif")};
    QList<std::pair<qsizetype, QTextImageFormat>> changes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const std::optional<TextAttachment> attachment = RichText::attachment(fragment.charFormat());
            if (!attachment)
                continue;
            const QImage image = QImage::fromData(attachment->contents);
            if (image.isNull())
                continue;
            QSizeF size;
            if (sizedTypes.contains(attachment->fileType))
                size = attachment->displaySize.width() > 0 ? attachment->displaySize : QSizeF(image.size());
            if (size.isEmpty())
                size = QSizeF(128, 128);
            const double scale = std::min(128.0 / size.width(), 128.0 / size.height());
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            format.setWidth(size.width() * scale);
            format.setHeight(size.height() * scale);
            for (int i = 0; i < fragment.length(); ++i)
                changes.append({fragment.position() + i, format});
        }
    }
    QTextCursor cursor(&document);
    for (const auto &[position, format] : changes) {
        cursor.setPosition(static_cast<int>(position));
        cursor.setPosition(static_cast<int>(position + 1), QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

// Replaces a range of `target` by the whole of `source`; answers the length inserted.
qsizetype insertDocument(QTextCursor &cursor, TextRange range, const QTextDocument &source, QTextDocument &target)
{
    const qsizetype before = DocumentText::length(target);
    cursor.setPosition(static_cast<int>(range.location));
    cursor.setPosition(static_cast<int>(range.end()), QTextCursor::KeepAnchor);
    if (source.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertFragment(QTextDocumentFragment(&source));
    // Attachments carry their bytes in their format; their pictures must be
    // known to the target document too.
    RichText::restoreAttachmentResources(target);
    return DocumentText::length(target) - (before - range.length);
}

} // namespace

QTextDocument &HSSnippetMacroInterpreter::expandNestedSnippets(QTextDocument &text,
                                                               const QSet<QString> &visitedAbbreviations,
                                                               int remainingDepth, bool forPreview) const
{
    const QList<FoundMacro> found = findMacroRanges(DocumentText::rawText(text));
    const bool hasSnippetMacros = std::any_of(found.cbegin(), found.cend(),
                                              [](const FoundMacro &macro) { return macro.type == MacroType::snippet; });
    if (!hasSnippetMacros)
        return text;

    MacroSnippetStore *store = ServiceRegistry::get<MacroSnippetStore>();
    QSet<QString> expanded = visitedAbbreviations;
    QTextCursor cursor(&text);
    for (const FoundMacro &macro : found) {
        if (macro.type != MacroType::snippet)
            continue;
        const TextRange range = macro.range;
        const qsizetype length = DocumentText::length(text);
        if (!range.fitsIn(length)) {
            Log::line(QStringLiteral("ERROR: #yjJEß1 %1, %2").arg(range.description()).arg(length));
            continue;
        }
        const QString macroString = DocumentText::plainTextOf(cursor, range);
        const std::optional<QString> abbreviation = macroArgumentValue(macroString, u"abbreviation");
        if (!abbreviation)
            continue;
        const std::shared_ptr<MacroSnippet> snippet = store ? store->snippetForAbbreviation(*abbreviation) : nullptr;
        if (!snippet) {
            DocumentText::replace(cursor, range, QString(), QTextCharFormat());
            continue;
        }
        if (visitedAbbreviations.contains(*abbreviation)) {
            Log::warning("4uNCEF", QStringLiteral("Discovered loop snippet reference - abort"));
            DocumentText::replace(cursor, range, QString(), QTextCharFormat());
            continue;
        }

        const std::unique_ptr<QTextDocument> copy = snippet->attributedStringText();
        const bool matchFormat =
            !(forPreview && snippet->type() == SnippetType::image) &&
            boolValue(macroArgumentValue(macroString, u"matchFormat").value_or(QString()));
        if (forPreview && snippet->type() == SnippetType::image)
            scalePictures(*copy);
        const QTextCharFormat outerChar = DocumentText::formatAt(cursor, range.location);
        const QTextBlockFormat outerBlock = cursor.blockFormat();

        const qsizetype insertedLength = insertDocument(cursor, range, *copy, text);
        if (matchFormat)
            matchOuterFormat(text, TextRange{range.location, insertedLength}, outerChar, outerBlock);
        expanded.insert(*abbreviation);
    }

    if (remainingDepth > 0)
        return expandNestedSnippets(text, expanded, remainingDepth - 1, forPreview);
    return text;
}
