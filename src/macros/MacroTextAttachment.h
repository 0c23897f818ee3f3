#pragma once

#include "macros/MacroType.h"

#include <QMetaType>
#include <QString>
#include <QTextCharFormat>

class QTextDocument;

#include <memory>
#include <optional>

// The data of a macro chip: one macro string standing inline in a text as a
// single U+FFFC character. In a QTextDocument the chip's character carries a
// char format of object type `objectType` whose `attachmentProperty` holds
// the shared chip, so copies of a text share their chips, as the editor
// expects. The chip's view (drawing, clicks) belongs to the editor.
//
// Chips are made only by the expansion pass in attachment mode and are never
// stored: stored, copied and exported text carries the macro string.
class MacroTextAttachment
{
public:
    static constexpr int objectType = QTextFormat::UserObject + 1;
    static constexpr int attachmentProperty = QTextFormat::UserProperty + 1;
    // Set on the chip's format for kinds with an editor: show the pointing-hand cursor.
    static constexpr int pointingHandCursorProperty = QTextFormat::UserProperty + 2;

    MacroTextAttachment(QString macroString, MacroType type, QTextCharFormat attributes, bool interactionAllowed);

    const QString &macroString() const { return m_macroString; }
    // Rewriting the macro string leaves the preview to be cleared by the caller.
    void setMacroString(const QString &macroString) { m_macroString = macroString; }
    MacroType type() const { return m_type; }
    const QTextCharFormat &attributes() const { return m_attributes; }
    void setAttributes(const QTextCharFormat &attributes) { m_attributes = attributes; }
    bool interactionAllowed() const { return m_interactionAllowed; }

    // The macro's preview (MacroInterpreter::previewString), computed on first read.
    QString previewValue() const;
    // Clear after the macro string changed, so the next read computes it again.
    void clearPreviewValue() { m_previewValue.reset(); }
    // The macro's "name" argument as the macro string holds it now; empty when absent.
    QString label() const;

    // The chip's character offset in the text that showed it last; set by the editor's view.
    std::optional<int> location;

    // Whether the kind has an editor sheet (and shows the pointing-hand cursor).
    static bool kindHasEditor(MacroType type);

    // "<MacroTextAttachment: macroString: %cursor%>"
    QString description() const;

    // The char format that puts `attachment` into a text.
    static QTextCharFormat format(const std::shared_ptr<MacroTextAttachment> &attachment);
    // The chip a char format carries, or null.
    static std::shared_ptr<MacroTextAttachment> fromFormat(const QTextFormat &format);
    // Replaces every chip of a text by its macro string, in the attributes of
    // the chip's character: what stored and copied text must carry.
    static void replaceWithMacroStrings(QTextDocument &text);

private:
    QString m_macroString;
    MacroType m_type;
    QTextCharFormat m_attributes;
    bool m_interactionAllowed;
    mutable std::optional<QString> m_previewValue;
};

Q_DECLARE_METATYPE(std::shared_ptr<MacroTextAttachment>)
