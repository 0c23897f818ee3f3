#pragma once

#include "store/RecordPointer.h"
#include "store/Snippet.h"

#include <QWidget>

#include <memory>

class AbbreviationSettingsModel;
class Debouncer;
class LabeledTextField;
class SnippetSettingsAbbreviationSection;

// The bar under the editor text with the title and the abbreviation of the
// snippet being edited. The title is saved by itself once the user stops
// typing (1.0 s), or with the store's next save if typing runs on, and an
// emptied title goes back to the generated one. The
// abbreviation is validated and stored on Return; the case sensitivity
// picked here is stored at once.
class EditorSnippetSettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit EditorSnippetSettingsView(Snippet *snippet, QWidget *parent = nullptr);
    ~EditorSnippetSettingsView() override;

    Snippet *selectedSnippet() const { return m_snippet; }
    LabeledTextField *titleField() const { return m_titleField; }
    SnippetSettingsAbbreviationSection *abbreviationSection() const { return m_section; }
    AbbreviationSettingsModel *abbreviationModel() const { return m_model; }

    // The pause after the last title keystroke before it is saved; settable for tests.
    static void setTitleSaveDelayMs(int milliseconds);

private:
    void titleDidChange(const QString &text);
    void flushPendingTitle();
    void snippetDidChange();
    void submitAbbreviation();
    void presentAlert();

    // Forgotten when the record goes away.
    RecordPointer<Snippet> m_snippet;
    AbbreviationSettingsModel *m_model = nullptr;
    LabeledTextField *m_titleField = nullptr;
    SnippetSettingsAbbreviationSection *m_section = nullptr;
    std::unique_ptr<Debouncer> m_debouncer;
    QString m_shownTitle;
    QString m_shownAbbreviation;
};
