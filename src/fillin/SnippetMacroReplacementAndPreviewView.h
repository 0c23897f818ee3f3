#pragma once

#include "fillin/FillInMacro.h"
#include "fillin/FillInMacroOption.h"
#include "fillin/FillInSnippet.h"
#include "fillin/MacroReplacementMode.h"
#include "fillin/SubstitutionHelper.h"

#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class NaturalHeightScrollArea;
class PreviewTextView;
class QCheckBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QTextDocument;
class QToolButton;
class QVBoxLayout;

// The fill-in window's one view: a control for each text-field, options and
// date macro of a snippet, a live preview of the finished text and a row of
// actions. It fills the fill-in panel of a snippet being inserted, where its
// buttons hand the result to the insertion engine or the clipboard, and it
// serves the snippet editor as its preview.
//
// The panel keeps the text it was opened with; only the view hosted in the
// editor follows the previewed snippet (reloadFromGlobalPreview). A panel
// ends its insertion exactly once: "Paste Now", "Copy and Close", or, for any
// other way the panel closes, a cancellation.
class SnippetMacroReplacementAndPreviewView : public QWidget
{
    Q_OBJECT

public:
    using Macro = FillInMacro;
    using MacroOption = FillInMacroOption;

    SnippetMacroReplacementAndPreviewView(std::shared_ptr<SubstitutionHelper> substitutionHelper,
                                          bool isBeingDisplayedWithinSnitppetEditor, QWidget *parent = nullptr);
    ~SnippetMacroReplacementAndPreviewView() override;

    // The panel's view for a snippet being inserted: its text as the
    // insertion engine hands it over (nested snippets expanded).
    static SnippetMacroReplacementAndPreviewView *makePanelView(const QTextDocument &text, bool expand,
                                                                std::optional<FillInSnippet> snippet);
    // The same for a text the view takes as its own, not copied again.
    static SnippetMacroReplacementAndPreviewView *makePanelView(std::unique_ptr<QTextDocument> text, bool expand,
                                                                std::optional<FillInSnippet> snippet);

    SubstitutionHelper &substitutionHelper() const { return *m_substitutionHelper; }
    bool isBeingDisplayedWithinSnitppetEditor() const { return m_isBeingDisplayedWithinSnitppetEditor; }

    // The text the preview shows; null until the view first appears.
    const QTextDocument *previewSnippedText() const { return m_previewSnippedText.get(); }
    void updateFinishedPreviewSnippedText();
    // Puts the keyboard focus on the first control that takes input.
    void setInitialFocus();
    // The id of the record (text field) or option (row) whose control has the focus.
    std::optional<QUuid> focusedMacroControl() const;
    // The editor host calls this when the previewed snippet or its text
    // changes; a view in the panel ignores it.
    void reloadFromGlobalPreview(const QTextDocument *text);

    bool showCopyConfirmation() const { return m_showCopyConfirmation; }
    void setShowCopyConfirmation(bool show);
    void hideCopyConfirmationAfterDelay();
    // A generation of a smart or script snippet has ended: the preview reads "Result".
    bool hasBeenExecuted() const { return m_hasBeenExecuted; }
    void setHasBeenExecuted(bool executed);
    // A smart snippet's answer or a script's result: shown in the preview and
    // kept as the calculated text, which "Copy Snippet" then copies.
    void showGeneratedResult(const QString &text);
    // Drops a generated result; the preview shows the snippet's text again.
    void discardGeneratedResult();

    // The hand-back actions.
    void cancel();
    void editSnippet();
    void copyAndClose();
    void pasteNow();
    void copySnippet();

    // The control of one record, or null (dates show a picker, other kinds nothing).
    QWidget *controlFor(const FillInMacro &record) const;

Q_SIGNALS:
    // The preview shows a new text (values changed, or a result arrived).
    void previewSnippedTextChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Layout.
    void buildLayout();
    QWidget *buildMainForm(bool withPreview);
    QWidget *buildValuesSection();
    QWidget *buildHeading();
    void rebuildValueControls();
    QWidget *controlForRecord(const std::shared_ptr<FillInMacro> &record);
    // The control of a record that takes the keyboard first, or null.
    QWidget *focusTargetFor(const FillInMacro &record) const;
    QWidget *buildActionRow();
    void updatePanelActionRow();
    void updateEditorActionRow();
    void applyFrame();
    static int screenHeight();

    // Preview (its own file).
    QWidget *buildPreviewSection();
    void updatePreviewSection();
    void onSettingChanged(const QString &key);

    // What Return does: pastes or copies and closes the panel; in the
    // editor, copies the snippet.
    void confirm();
    // Hand-back (its own file).
    std::unique_ptr<QTextDocument> finishedText(bool forPaste);
    std::unique_ptr<QTextDocument> copyText();
    void closePanel();
    void endInsertionIfWaiting();

    std::shared_ptr<SubstitutionHelper> m_substitutionHelper;
    const bool m_isBeingDisplayedWithinSnitppetEditor;
    std::unique_ptr<QTextDocument> m_previewSnippedText;
    bool m_hasBeenExecuted = false;
    bool m_showCopyConfirmation = false;
    bool m_hasAppeared = false;
    // The panel's insertion has been handed back (or cancelled).
    bool m_insertionEnded = false;
    QPointer<QWidget> m_watchedWindow;

    QWidget *m_valuesSection = nullptr;
    QFormLayout *m_valueControls = nullptr;
    QList<std::pair<std::shared_ptr<FillInMacro>, QPointer<QWidget>>> m_controls;

    QWidget *m_previewSection = nullptr;
    QToolButton *m_previewDisclosure = nullptr;
    QLabel *m_previewTitle = nullptr;
    QCheckBox *m_allMacrosCheckbox = nullptr;
    QCheckBox *m_clipboardCheckbox = nullptr;
    PreviewTextView *m_previewTextView = nullptr;

    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_copyAndCloseButton = nullptr;
    QPushButton *m_pasteNowButton = nullptr;
    QPushButton *m_copySnippetButton = nullptr;
    QWidget *m_copyConfirmation = nullptr;
    NaturalHeightScrollArea *m_form = nullptr;
};
