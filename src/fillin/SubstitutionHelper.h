#pragma once

#include "fillin/FillInMacro.h"
#include "fillin/FillInSnippet.h"
#include "fillin/MacroReplacementMode.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QTextDocument;

// The model behind one fill-in window or editor preview: the snippet text
// after a first expansion pass, one record per label of its text-field,
// options and date macros and one per other macro (snippet macros excepted),
// a few content flags for the view, the preview title, and the finished text.
//
// The model always works on its own copy of the text it is given: a
// snippet's cached text is never changed by a preview. Main thread only.
class SubstitutionHelper : public QObject
{
    Q_OBJECT

public:
    using Macro = FillInMacro;
    using Records = QList<std::shared_ptr<FillInMacro>>;

    // With `expandFirst`, nested snippets are expanded (three levels) and date
    // macros without a picker become their dates.
    SubstitutionHelper(const QTextDocument &text, bool expandFirst, std::optional<FillInSnippet> snippet,
                       QObject *parent = nullptr);
    // The same for a text the model takes as its own copy, which spares
    // copying a big one again.
    SubstitutionHelper(std::unique_ptr<QTextDocument> text, bool expandFirst, std::optional<FillInSnippet> snippet,
                       QObject *parent = nullptr);
    ~SubstitutionHelper() override;

    // A copy of `text` expanded as the model expands a text first.
    static std::unique_ptr<QTextDocument> expandedCopy(const QTextDocument &text);

    const std::optional<FillInSnippet> &snippet() const { return m_snippet; }
    bool isSmartSnippet() const { return m_isSmartSnippet; }
    bool isJavaScriptSnippet() const { return m_isJavaScriptSnippet; }

    const QTextDocument &snippetMacroReplacementString() const { return *m_text; }
    // Replaces the text (the model keeps a copy) and rebuilds every record:
    // values typed so far are gone. Always rescans, even for an equal text.
    void setSnippetMacroReplacementString(const QTextDocument &text);

    // The generated result of a smart or script snippet, or null.
    const QTextDocument *calculatedSnippetMacroReplacementString() const { return m_calculatedText.get(); }
    void setCalculatedSnippetMacroReplacementString(std::unique_ptr<QTextDocument> text);

    const Records &allReplacementMacros() const { return m_records; }
    bool containsMacrosThatNeedToBeFilledIn() const { return m_containsMacrosThatNeedToBeFilledIn; }
    bool containsMacrosThatDontNeedNotToBeFilledIn() const { return m_containsMacrosThatDontNeedNotToBeFilledIn; }
    bool containsClipboardMacro() const { return m_containsClipboardMacro; }
    QString previewTitle() const { return m_previewTitle; }
    // The clipboard text taken the first time a clipboard macro was shown.
    const std::optional<QString> &currentClipboardContent() const { return m_currentClipboardContent; }

    // The finished text as a new document; the model's texts stay unchanged.
    // `showClipboardContent`: the clipboard's text in place of a clipboard
    // macro, else a placeholder; `substituteClipboard` false leaves clipboard
    // macros as macro text. A generated text comes back as it is.
    std::unique_ptr<QTextDocument> calculateReplacementString(MacroReplacementMode mode, bool showClipboardContent,
                                                              bool substituteClipboard);
    // What the preview shows of the finished text: all of it, or where it is
    // longer than kPreviewCharacters, kPreviewParagraphs or kPreviewFormatRuns
    // (each change of format a run to lay out), its start (never cutting a
    // macro) followed by an ellipsis. Laying out the whole of a huge text
    // would hold the form still at every value typed.
    std::unique_ptr<QTextDocument> calculatePreviewString(MacroReplacementMode mode, bool showClipboardContent);
    static constexpr int kPreviewCharacters = 5000;
    static constexpr int kPreviewParagraphs = 200;
    static constexpr int kPreviewFormatRuns = 200;

    void scanMacros();
    void updatePreviewTitle();

    // " [Clipboard] "
    static QString clipboardPlaceholder();

Q_SIGNALS:
    void snippetMacroReplacementStringChanged();
    void allReplacementMacrosChanged();
    void containsMacrosThatNeedToBeFilledInChanged(bool contains);
    void containsMacrosThatDontNeedNotToBeFilledInChanged(bool contains);
    void containsClipboardMacroChanged(bool contains);
    void previewTitleChanged(const QString &title);

private:
    // Expands `text` in place as the model expands a text first.
    static void expand(QTextDocument &text);
    void setContainsMacrosThatNeedToBeFilledIn(bool contains);
    void setContainsMacrosThatDontNeedNotToBeFilledIn(bool contains);
    void setContainsClipboardMacro(bool contains);
    void setPreviewTitle(const QString &title);
    void setAllReplacementMacros(Records records);
    // The text of a clipboard macro, or none when the macro stays.
    std::optional<QString> clipboardReplacement(MacroReplacementMode mode, bool showClipboardContent);
    // Every macro of the records that lies within `result` replaced as `mode` says.
    void replaceMacros(QTextDocument &result, MacroReplacementMode mode, bool showClipboardContent,
                       bool substituteClipboard);
    // Where the preview cuts `text`, or nothing when it shows it whole.
    std::optional<int> previewEnd(const QTextDocument &text, bool withMacros) const;

    std::optional<FillInSnippet> m_snippet;
    bool m_isSmartSnippet = false;
    bool m_isJavaScriptSnippet = false;
    std::unique_ptr<QTextDocument> m_text;
    std::unique_ptr<QTextDocument> m_calculatedText;
    Records m_records;
    bool m_containsMacrosThatDontNeedNotToBeFilledIn = false;
    bool m_containsClipboardMacro = false;
    bool m_containsMacrosThatNeedToBeFilledIn = false;
    QString m_previewTitle;
    std::optional<QString> m_currentClipboardContent;
};
