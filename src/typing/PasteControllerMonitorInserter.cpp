/*
 * Adapts the keyboard monitor's calls to the shared PasteController. Held keys, clicks and
 * corrections are forwarded to it directly, while paste first resolves the snippet identifier
 * through the installed resolver. A resolved snippet comes either as a ready document or as a
 * maker that builds one later. Capitalization is applied to the ready document at once, or inside
 * a lambda wrapped around the maker so that it happens when the text is made. A snippet that can't
 * be resolved discards the keys queued for the next insertion.
 */
#include "typing/PasteControllerMonitorInserter.h"

#include "platform/Log.h"

#include <QTextBoundaryFinder>
#include <QTextCursor>

PasteControllerMonitorInserter::PasteControllerMonitorInserter(Resolver resolver)
    : m_resolver(std::move(resolver))
{
}

bool PasteControllerMonitorInserter::holdBackIfPerformingAPaste(const KeyEvent &event)
{
    // Through the engine, which counts the user's keys: a late answer must not go where they moved the cursor.
    return PasteController::shared().holdBackIfPerformingAPaste(event);
}

void PasteControllerMonitorInserter::userClicked()
{
    PasteController::shared().noteUserClick();
}

void PasteControllerMonitorInserter::appendMissedEvent(const KeyEvent &event)
{
    PasteController::shared().heldKeys().queueForNextInsertion(event);
}

void PasteControllerMonitorInserter::paste(const MonitorSnippet &snippet, const QString &abbreviation,
                                           bool capitalizeFirst, int swallowedCharactersInTarget)
{
    // No resolver, no result, or a result with neither text nor maker all count as a vanished
    // snippet.
    std::optional<ResolvedSnippet> resolved = m_resolver ? m_resolver(snippet.identifier) : std::nullopt;
    if (!resolved || (!resolved->text && !resolved->makeText)) {
        Log::warning("m0nR3s0", QStringLiteral("The snippet to insert is gone."));
        PasteController::shared().heldKeys().discardKeysForNextInsertion();
        return;
    }
    if (resolved->makeText) {
        // The wrapper takes ownership of the original maker by moving it in. A null document from
        // the maker is returned unchanged and is not capitalized.
        PasteController::TextMaker makeText
            = [make = std::move(resolved->makeText), capitalizeFirst]() -> std::unique_ptr<QTextDocument> {
            std::unique_ptr<QTextDocument> text = make();
            if (text && capitalizeFirst)
                capitalizeFirstCharacter(*text);
            return text;
        };
        PasteController::shared().pasteMadeText(std::move(makeText), resolved->snippet, abbreviation,
                                                std::move(resolved->completion), swallowedCharactersInTarget);
        return;
    }
    if (capitalizeFirst)
        capitalizeFirstCharacter(*resolved->text);
    PasteController::shared().paste(std::move(resolved->text), resolved->snippet, abbreviation,
                                    std::move(resolved->completion), swallowedCharactersInTarget);
}

void PasteControllerMonitorInserter::replaceTypedText(const QString &typed, const QString &replacement)
{
    PasteController::shared().replaceTypedText(typed, replacement);
}

void PasteControllerMonitorInserter::capitalizeFirstCharacter(QTextDocument &text)
{
    const QString raw = text.toRawText();
    if (raw.isEmpty())
        return;
    // The first grapheme cluster is upper-cased, not the first code unit. A letter followed by a
    // combining accent spans two units, and both are replaced together.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, raw);
    const qsizetype end = graphemes.toNextBoundary();
    const QString first = raw.left(end);
    const QString upper = first.toUpper();
    // If the first grapheme is already upper case or has no case, as with a digit, the document is
    // left untouched.
    if (upper == first)
        return;
    QTextCursor cursor(&text);
    cursor.setPosition(0);
    cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
    // The format is read over the selection and passed back to insertText, so the replaced
    // characters keep their formatting.
    const QTextCharFormat format = cursor.charFormat();
    cursor.insertText(upper, format);
}
