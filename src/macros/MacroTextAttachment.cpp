#include "macros/MacroTextAttachment.h"

#include "macros/HSSnippetMacroInterpreter.h"

MacroTextAttachment::MacroTextAttachment(QString macroString, MacroType type, QTextCharFormat attributes,
                                         bool interactionAllowed)
    : m_macroString(std::move(macroString)),
      m_type(type),
      m_attributes(std::move(attributes)),
      m_interactionAllowed(interactionAllowed)
{
}

QString MacroTextAttachment::previewValue() const
{
    if (!m_previewValue)
        m_previewValue = HSSnippetMacroInterpreter::shared().previewString(m_macroString, m_type);
    return *m_previewValue;
}

QString MacroTextAttachment::label() const
{
    if (!m_label)
        m_label = HSSnippetMacroInterpreter::shared().macroArgumentValue(m_macroString, u"name").value_or(QString());
    return *m_label;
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
    format.setProperty(attachmentProperty, QVariant::fromValue(attachment));
    return format;
}

std::shared_ptr<MacroTextAttachment> MacroTextAttachment::fromFormat(const QTextFormat &format)
{
    if (format.objectType() != objectType)
        return nullptr;
    return format.property(attachmentProperty).value<std::shared_ptr<MacroTextAttachment>>();
}
