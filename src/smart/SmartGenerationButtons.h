#pragma once

#include <QPointer>
#include <QWidget>

class IntelligenceStrokeView;
class QLabel;
class QPushButton;
class SnippetMacroReplacementAndPreviewView;

// The buttons of the editor's preview that produce a smart or script
// snippet's text on the spot: "Generate Smart Snippet" sends the preview's
// text as a prompt, "Execute JavaScript" runs it as a script. The result
// replaces the preview and becomes the text "Copy Snippet" copies.
//
// The prompt and the script are the snippet's text with the other macros
// removed and the real clipboard text in place of clipboard macros, whatever
// the preview's toggles show.
class SmartGenerationButtons : public QWidget
{
    Q_OBJECT

public:
    explicit SmartGenerationButtons(SnippetMacroReplacementAndPreviewView &view, QWidget *parent = nullptr);

    void executeJavaScript();
    void generateSmartSnippet();
    // The text a generation starts from.
    QString generationInput() const;

    QPushButton *executeButton() const { return m_execute; }
    QPushButton *smartButton() const { return m_smart; }
    QLabel *scriptError() const { return m_scriptError; }
    bool isRunningScript() const { return m_runningScript; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateButtons();
    void placeGlow();
    void generatingChanged(bool generating);

    QPointer<SnippetMacroReplacementAndPreviewView> m_view;
    QPushButton *m_execute = nullptr;
    QPushButton *m_smart = nullptr;
    IntelligenceStrokeView *m_glow = nullptr;
    QLabel *m_scriptError = nullptr;
    bool m_runningScript = false;
    bool m_wasGenerating = false;
};
