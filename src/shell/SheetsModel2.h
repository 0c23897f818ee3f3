#pragma once

#include "platform/SharedInstance.h"

#include <QObject>
#include <QString>

#include <optional>

class MacroTextAttachment;

// Which macro chip has its edit sheet open, and the macro string being
// edited in it.
class SheetsModel2 : public QObject
{
    Q_OBJECT

public:
    static SheetsModel2 &shared() { return SharedInstance<SheetsModel2>::get(); }
    static void resetForTesting() { SharedInstance<SheetsModel2>::reset(); }

    const MacroTextAttachment *selectedMacroTextAttachment() const { return m_selectedMacroTextAttachment; }
    // Also copies the chip's macro string into macroStringBeingEdited, every time.
    void setSelectedMacroTextAttachment(const MacroTextAttachment *chip);

    std::optional<QString> originalMacroStringBeingEdited() const { return m_originalMacroStringBeingEdited; }
    void setOriginalMacroStringBeingEdited(const std::optional<QString> &macroString);

    std::optional<QString> macroStringBeingEdited() const { return m_macroStringBeingEdited; }
    // Ignores none while the Macros category is shown and an unchanged
    // string; otherwise stores it and recounts the labelled macros.
    void setMacroStringBeingEdited(const std::optional<QString> &macroString);

    void syncMacroStringWithSelectedAttachment();

Q_SIGNALS:
    void selectedMacroTextAttachmentChanged();
    void originalMacroStringBeingEditedChanged();
    void macroStringBeingEditedChanged();

private:
    friend class SharedInstance<SheetsModel2>;
    SheetsModel2() = default;

    const MacroTextAttachment *m_selectedMacroTextAttachment = nullptr;
    std::optional<QString> m_originalMacroStringBeingEdited;
    std::optional<QString> m_macroStringBeingEdited;
};
