// Nested snippets: a snippet macro stands for the whole text of another snippet.

#include "macros/DocumentText.h"
#include "macros/MacroInterpreter.h"
#include "macros/MacroSnippetStore.h"
#include "platform/Log.h"
#include "platform/ServiceRegistry.h"
#include "richtext/PictureReading.h"
#include "richtext/RichText.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <utility>

namespace {

// The properties "matchFormat" takes over from the outer text: fonts and colours.
constexpr int kFontAndColourProperties[] = {
    QTextFormat::FontFamilies,       QTextFormat::FontStyleName,         QTextFormat::FontPointSize,
    QTextFormat::FontPixelSize,      QTextFormat::FontSizeAdjustment,    QTextFormat::FontWeight,
    QTextFormat::FontItalic,         QTextFormat::FontUnderline,         QTextFormat::FontOverline,
    QTextFormat::FontStrikeOut,      QTextFormat::FontFixedPitch,        QTextFormat::FontCapitalization,
    QTextFormat::FontLetterSpacing,  QTextFormat::FontLetterSpacingType, QTextFormat::FontWordSpacing,
    QTextFormat::FontStretch,        QTextFormat::FontStyleHint,         QTextFormat::FontStyleStrategy,
    QTextFormat::FontKerning,        QTextFormat::FontHintingPreference, QTextFormat::TextUnderlineStyle,
    QTextFormat::TextUnderlineColor, QTextFormat::TextOutline,           QTextFormat::ForegroundBrush,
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
                changes.append(
                    {TextRange{start, end - start}, withOuterFontAndColour(fragment.charFormat(), outerChar)});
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
            // Only its size is needed: nothing is decoded.
            const QSize pixels = PictureReading::claimedSize(attachment->contents);
            if (!pixels.isValid())
                continue;
            QSizeF size;
            if (sizedTypes.contains(attachment->fileType))
                size = attachment->displaySize.width() > 0 ? attachment->displaySize : QSizeF(pixels);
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

// The referenced snippets' texts, read once per expansion however often they
// are referred to, and whether a loop has been reported: a snippet that refers
// to itself a hundred times gives one warning, not ten thousand.
struct ExpansionRun {
    struct Copy {
        QTextDocumentFragment fragment;
        bool empty = true;
        SnippetType type = SnippetType::plainText;
    };
    QHash<QString, Copy> copies;
    bool loopReported = false;
};

const ExpansionRun::Copy &copyOf(ExpansionRun &run, const QString &abbreviation, const MacroSnippet &snippet,
                                 bool forPreview)
{
    auto found = run.copies.find(abbreviation);
    if (found != run.copies.end())
        return *found;
    const std::unique_ptr<QTextDocument> text = snippet.attributedStringText();
    if (forPreview && snippet.type() == SnippetType::image)
        scalePictures(*text);
    return *run.copies.insert(abbreviation, {QTextDocumentFragment(text.get()), text->isEmpty(), snippet.type()});
}

// Replaces a range of `target` by a snippet's text; answers the length inserted.
qsizetype insertCopy(QTextCursor &cursor, TextRange range, const ExpansionRun::Copy &copy, const QTextDocument &target)
{
    const qsizetype before = DocumentText::length(target);
    cursor.setPosition(static_cast<int>(range.location));
    cursor.setPosition(static_cast<int>(range.end()), QTextCursor::KeepAnchor);
    if (copy.empty)
        cursor.removeSelectedText();
    else
        cursor.insertFragment(copy.fragment);
    return DocumentText::length(target) - (before - range.length);
}

// One pass over the text: each snippet macro replaced by its snippet's text;
// answers whether there was any snippet macro. The macros are visited last
// first, so that an edit never moves a range still to be visited, and the
// text is scanned once.
bool expandOnePass(const MacroInterpreter &interpreter, QTextDocument &text,
                   const QSet<QString> &visitedAbbreviations, QSet<QString> &expanded, bool forPreview,
                   ExpansionRun &run)
{
    const QList<FoundMacro> found = interpreter.findMacroRanges(DocumentText::rawText(text));
    const bool hasSnippetMacros = std::any_of(found.cbegin(), found.cend(),
                                              [](const FoundMacro &macro) { return macro.type == MacroType::snippet; });
    if (!hasSnippetMacros)
        return false;

    MacroSnippetStore *store = ServiceRegistry::get<MacroSnippetStore>();
    QTextCursor cursor(&text);
    // One edit: outside an edit block every cursor move lays out the whole
    // paragraph again, which made a text of thousands of references quadratic.
    cursor.beginEditBlock();
    bool insertedAny = false;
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
        const std::optional<QString> abbreviation = interpreter.macroArgumentValue(macroString, u"abbreviation");
        if (!abbreviation)
            continue;
        const std::shared_ptr<MacroSnippet> snippet = store ? store->snippetForAbbreviation(*abbreviation) : nullptr;
        if (!snippet) {
            DocumentText::replace(cursor, range, QString(), QTextCharFormat());
            continue;
        }
        if (visitedAbbreviations.contains(*abbreviation)) {
            if (!std::exchange(run.loopReported, true))
                Log::warning("4uNCEF", QStringLiteral("Discovered loop snippet reference - abort"));
            DocumentText::replace(cursor, range, QString(), QTextCharFormat());
            continue;
        }

        const ExpansionRun::Copy &copy = copyOf(run, *abbreviation, *snippet, forPreview);
        const bool matchFormat = !(forPreview && copy.type == SnippetType::image)
            && MacroInterpreter::boolValue(
                interpreter.macroArgumentValue(macroString, u"matchFormat").value_or(QString()));
        const QTextCharFormat outerChar = DocumentText::formatAt(cursor, range.location);
        const QTextBlockFormat outerBlock = cursor.blockFormat();

        const qsizetype insertedLength = insertCopy(cursor, range, copy, text);
        if (matchFormat)
            matchOuterFormat(text, TextRange{range.location, insertedLength}, outerChar, outerBlock);
        insertedAny = insertedAny || !copy.empty;
        expanded.insert(*abbreviation);
    }
    cursor.endEditBlock();
    // Attachments carry their bytes in their format; their pictures must be
    // known to this document too. Once per pass, not per inserted copy.
    if (insertedAny)
        RichText::restoreAttachmentResources(text);
    return true;
}

} // namespace

QTextDocument &MacroInterpreter::expandNestedSnippets(QTextDocument &text,
                                                               const QSet<QString> &visitedAbbreviations,
                                                               int remainingDepth, bool forPreview) const
{
    ExpansionRun run;
    QSet<QString> visited = visitedAbbreviations;
    for (int pass = 0; pass <= std::max(remainingDepth, 0); ++pass) {
        // The loop test uses the set as the pass received it.
        QSet<QString> expanded = visited;
        if (!expandOnePass(*this, text, visited, expanded, forPreview, run))
            break;
        visited = std::move(expanded);
    }
    return text;
}
