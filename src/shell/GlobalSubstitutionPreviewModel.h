#pragma once

#include "platform/SharedInstance.h"

#include <memory>

class QTextDocument;

// The expanded text that the fill-in window and the editor's preview start
// from. A plain holder: assigning notifies nobody; views read it when they
// are built. The text is always the model's own copy, never a snippet's
// cached text, so expanding it never changes a snippet.
class GlobalSubstitutionPreviewModel
{
public:
    static GlobalSubstitutionPreviewModel &shared() { return SharedInstance<GlobalSubstitutionPreviewModel>::get(); }
    static void resetForTesting() { SharedInstance<GlobalSubstitutionPreviewModel>::reset(); }

    std::shared_ptr<QTextDocument> snippetMacroReplacementString() const { return m_snippetMacroReplacementString; }
    void setSnippetMacroReplacementString(std::shared_ptr<QTextDocument> text)
    {
        m_snippetMacroReplacementString = std::move(text);
    }

private:
    friend class SharedInstance<GlobalSubstitutionPreviewModel>;
    GlobalSubstitutionPreviewModel() = default;

    std::shared_ptr<QTextDocument> m_snippetMacroReplacementString;
};
