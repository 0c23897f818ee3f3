/*
 * A MacroTextAttachment holds one macro string with its kind, its character attributes and an
 * interaction flag. It travels through a QTextDocument inside a char format that `format` builds
 * and `fromFormat` reads back. previewValue asks the shared interpreter once and keeps the answer
 * until clearPreviewValue. replaceWithMacroStrings turns every chip of a document back into its
 * macro string and keeps the chip character's other attributes.
 */
#include "macros/MacroTextAttachment.h"

#include "macros/MacroInterpreter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

MacroTextAttachment::MacroTextAttachment(QString macroString, MacroType type, QTextCharFormat attributes,
                                         bool interactionAllowed)
    : m_macroString(std::move(macroString))
    , m_type(type)
    , m_attributes(std::move(attributes))
    , m_interactionAllowed(interactionAllowed)
{
}

QString MacroTextAttachment::previewValue() const
{
    // The cached preview survives setMacroString, so it goes stale until clearPreviewValue is
    // called.
    if (!m_previewValue)
        m_previewValue = MacroInterpreter::shared().previewString(m_macroString, m_type);
    return *m_previewValue;
}

QString MacroTextAttachment::label() const
{
    return MacroInterpreter::shared().macroArgumentValue(m_macroString, u"name").value_or(QString());
}

bool MacroTextAttachment::kindHasEditor(MacroType type)
{
    return type != MacroType::selection && type != MacroType::cursor;
}

QString MacroTextAttachment::description() const
{
    return QStringLiteral("<MacroTextAttachment: macroString: %1>").arg(m_macroString);
}

QTextCharFormat MacroTextAttachment::format(const std::shared_ptr<MacroTextAttachment> &attachment)
{
    QTextCharFormat format = attachment->attributes();
    format.setObjectType(objectType);
    // The format holds the shared_ptr itself, so every copy of the format points at the same chip
    // object.
    format.setProperty(attachmentProperty, QVariant::fromValue(attachment));
    return format;
}

std::shared_ptr<MacroTextAttachment> MacroTextAttachment::fromFormat(const QTextFormat &format)
{
    if (format.objectType() != objectType)
        return nullptr;
    return format.property(attachmentProperty).value<std::shared_ptr<MacroTextAttachment>>();
}

void MacroTextAttachment::replaceWithMacroStrings(QTextDocument &text)
{
    // Collected first: replacing changes the fragments being walked.
    QList<std::pair<int, QTextCharFormat>> chips;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().objectType() != objectType)
                continue;
            // There is one entry per character, because several adjacent chips with an equal
            // format may merge into one fragment.
            for (int i = 0; i < fragment.length(); ++i)
                chips.append({fragment.position() + i, fragment.charFormat()});
        }
    }
    QTextCursor cursor(&text);
    cursor.beginEditBlock();
    // Working from the last position back means that replacing one character with a longer string
    // never shifts the chips still waiting. The edit block makes the whole change one undo step.
    for (auto chip = chips.crbegin(); chip != chips.crend(); ++chip) {
        const std::shared_ptr<MacroTextAttachment> attachment = fromFormat(chip->second);
        QTextCharFormat attributes = chip->second;
        // With the chip properties cleared, the inserted text is ordinary text in the chip's other
        // attributes. A format that carries no chip inserts empty text, which deletes the
        // character.
        attributes.clearProperty(QTextFormat::ObjectType);
        attributes.clearProperty(attachmentProperty);
        attributes.clearProperty(pointingHandCursorProperty);
        cursor.setPosition(chip->first);
        cursor.setPosition(chip->first + 1, QTextCursor::KeepAnchor);
        cursor.insertText(attachment ? attachment->macroString() : QString(), attributes);
    }
    cursor.endEditBlock();
}
