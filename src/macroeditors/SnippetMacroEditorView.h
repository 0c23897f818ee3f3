#pragma once

#include "macroeditors/MacroKindEditor.h"
#include "store/RecordPointer.h"
#include "store/Snippet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class UnlabeledMacroEditorCommandsView;

// The editor of a nested-snippet macro: which snippet it inserts (by
// abbreviation; only snippets with one can be picked) and whether that
// snippet takes on the formatting of the snippet it is inserted into
// ("matchFormat"). The picker follows the store while it is shown.
class SnippetMacroEditorView : public MacroKindEditor
{
    Q_OBJECT

public:
    explicit SnippetMacroEditorView(QWidget *parent = nullptr);

    Snippet *selectedSnippetWithAbbreviation() const { return m_selected; }
    // Another snippet (none: the entry "none") writes its abbreviation.
    void setSelectedSnippetWithAbbreviation(Snippet *snippet);

    QComboBox *snippetPicker() const { return m_picker; }
    QCheckBox *matchFormatToggle() const { return m_matchFormat; }
    QLabel *matchFormatFooter() const { return m_matchFormatFooter; }
    UnlabeledMacroEditorCommandsView *commandBar() const { return m_commandBar; }

protected:
    void load(const QString &macroString) override;

private:
    void rebuildPicker();
    void scheduleRebuild();
    void showSelection();

    RecordPointer<Snippet> m_selected;
    QComboBox *m_picker = nullptr;
    QWidget *m_matchFormatSection = nullptr;
    QCheckBox *m_matchFormat = nullptr;
    QLabel *m_matchFormatFooter = nullptr;
    UnlabeledMacroEditorCommandsView *m_commandBar = nullptr;
    bool m_showing = false;
    bool m_rebuildScheduled = false;
};
