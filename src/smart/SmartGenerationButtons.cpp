#include "smart/SmartGenerationButtons.h"

#include "fillin/SnippetMacroReplacementAndPreviewView.h"
#include "platform/Log.h"
#include "smart/IntelligenceStrokeView.h"
#include "smart/JavaScriptController.h"
#include "smart/SmartSnippetProgressWindowController.h"
#include "smart/SmartSnippetsAIController.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

constexpr auto kGradientButtonStyle =
    "QPushButton { border: none; border-radius: 4px; padding: 3px 5.5px; font-weight: 600;"
    " background: rgba(128, 128, 128, 38);"
    " color: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #0894FF, stop:0.33 #C959DD, stop:0.66 #FF2E54,"
    " stop:1 #FF9004); }"
    "QPushButton:disabled { color: white; }";

} // namespace

SmartGenerationButtons::SmartGenerationButtons(SnippetMacroReplacementAndPreviewView &view, QWidget *parent)
    : QWidget(parent), m_view(&view)
{
    setObjectName(QStringLiteral("SmartGenerationButtons"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    m_execute = new QPushButton(tr("Execute JavaScript"), this);
    m_execute->setObjectName(QStringLiteral("executeJavaScriptButton"));
    m_execute->setAutoDefault(false);
    connect(m_execute, &QPushButton::clicked, this, &SmartGenerationButtons::executeJavaScript);
    row->addWidget(m_execute);

    m_smart = new QPushButton(tr("Generate Smart Snippet"), this);
    m_smart->setObjectName(QStringLiteral("generateSmartSnippetButton"));
    m_smart->setAutoDefault(false);
    m_smart->setStyleSheet(QString::fromLatin1(kGradientButtonStyle));
    connect(m_smart, &QPushButton::clicked, this, &SmartGenerationButtons::generateSmartSnippet);
    m_glow = IntelligenceStrokeView::makeStandard(m_smart);
    m_glow->setCornerRadius(4);
    m_glow->hide();
    row->addWidget(m_smart);
    column->addLayout(row);

    m_scriptError = new QLabel(this);
    m_scriptError->setObjectName(QStringLiteral("scriptError"));
    m_scriptError->setWordWrap(true);
    m_scriptError->setTextFormat(Qt::PlainText);
    m_scriptError->setStyleSheet(QStringLiteral("color: #d33;"));
    m_scriptError->hide();
    column->addWidget(m_scriptError);

    SmartSnippetsAIController &controller = SmartSnippetsAIController::shared();
    connect(&controller, &SmartSnippetsAIController::isGeneratingSnippetChanged, this,
            &SmartGenerationButtons::generatingChanged);
    connect(&controller, &SmartSnippetsAIController::hasBeenCanceledChanged, this, [this](bool canceled) {
        SnippetMacroReplacementAndPreviewView *shown = m_view.data();
        if (canceled && shown) {
            shown->discardGeneratedResult();
            updateButtons();
        }
    });
    connect(&view, &SnippetMacroReplacementAndPreviewView::previewSnippedTextChanged, this, [this] {
        m_scriptError->hide();
        updateButtons();
    });
    updateButtons();
    generatingChanged(controller.isGeneratingSnippet());
}

QString SmartGenerationButtons::generationInput() const
{
    SnippetMacroReplacementAndPreviewView *view = m_view.data();
    if (!view || !view->previewSnippedText())
        return {};
    // Never the preview's display form: no macro labels, no clipboard placeholder.
    const std::unique_ptr<QTextDocument> text = view->substitutionHelper().calculateReplacementString(
        MacroReplacementMode::removeOtherMacros, true, true);
    return text->toPlainText();
}

void SmartGenerationButtons::updateButtons()
{
    const SnippetMacroReplacementAndPreviewView *view = m_view.data();
    if (!view)
        return;
    const SubstitutionHelper &model = view->substitutionHelper();
    const bool hasResult = model.calculatedSnippetMacroReplacementString() != nullptr;
    m_execute->setVisible(model.isJavaScriptSnippet() && !hasResult);
    m_execute->setEnabled(!m_runningScript);
    m_smart->setVisible(model.isSmartSnippet() && !hasResult && !view->hasBeenExecuted());
}

void SmartGenerationButtons::generatingChanged(bool generating)
{
    m_smart->setText(generating ? tr("Generating Smart Snippet") : tr("Generate Smart Snippet"));
    m_smart->setEnabled(!generating);
    m_glow->setGeometry(m_smart->rect().adjusted(-2, -2, 2, 2));
    m_glow->setVisible(generating);
    // A generation that has ended (here or in an insertion): the preview
    // reads "Result", and without a result no button is offered until the
    // text changes.
    if (SnippetMacroReplacementAndPreviewView *view = m_view.data(); view && m_wasGenerating && !generating)
        view->setHasBeenExecuted(true);
    m_wasGenerating = generating;
    updateButtons();
}

void SmartGenerationButtons::executeJavaScript()
{
    const SnippetMacroReplacementAndPreviewView *view = m_view.data();
    if (!view || !view->previewSnippedText() || m_runningScript)
        return;
    m_runningScript = true;
    m_scriptError->hide();
    updateButtons();
    // On a worker thread: a script that never ends cannot freeze the window.
    QPointer<SmartGenerationButtons> self(this);
    JavaScriptController::shared().runInBackground(generationInput(), [self](const JavaScriptController::Result &result) {
        SmartGenerationButtons *buttons = self.data();
        if (!buttons)
            return;
        buttons->m_runningScript = false;
        if (const QString *text = std::get_if<QString>(&result)) {
            if (SnippetMacroReplacementAndPreviewView *shown = buttons->m_view.data();
                shown && !SmartSnippetsAIController::shared().hasBeenCanceled())
                shown->showGeneratedResult(*text);
            buttons->updateButtons();
            return;
        }
        const QString description = std::get<JavaScriptController::Failure>(result).localizedDescription();
        QApplication::beep();
        Log::line(QStringLiteral("ERROR #bhrnjk - JavaScript Code Snippet Generation Error: ") + description);
        buttons->m_scriptError->setText(description);
        buttons->m_scriptError->show();
        buttons->updateButtons();
    });
}

void SmartGenerationButtons::generateSmartSnippet()
{
    const SnippetMacroReplacementAndPreviewView *view = m_view.data();
    if (!view || !view->previewSnippedText())
        return;
    QPointer<SmartGenerationButtons> self(this);
    SmartSnippetsAIController::shared().generateText(
        generationInput(), [self](const SmartSnippetsAIController::Answer &answer) {
            SmartSnippetsAIController &controller = SmartSnippetsAIController::shared();
            if (answer.ok()) {
                // Stored while the generating state still holds, so it survives its own arrival.
                SmartGenerationButtons *buttons = self.data();
                SnippetMacroReplacementAndPreviewView *shown = buttons ? buttons->m_view.data() : nullptr;
                if (shown && !controller.hasBeenCanceled())
                    shown->showGeneratedResult(answer.text);
                return;
            }
            if (answer.failure == SmartSnippetsAIController::FailureKind::cancelled)
                return;
            controller.setErrorMessage(answer.error);
            QApplication::beep();
            Log::line(QStringLiteral("ERROR #suifk - Smart Snippet Generation Error: ") + answer.error);
            SmartGenerationButtons *buttons = self.data();
            if (!buttons)
                return;
            auto *alert = new QMessageBox(QMessageBox::Warning, tr("Smart Snippet Generation Failed"),
                                          tr("Smart Snippet Generation Failed"), QMessageBox::Ok, buttons->window());
            alert->setObjectName(QStringLiteral("generationFailedAlert"));
            alert->setInformativeText(answer.error);
            alert->setAttribute(Qt::WA_DeleteOnClose);
            if (answer.failure == SmartSnippetsAIController::FailureKind::disabled) {
                QPushButton *settings = alert->addButton(tr("Open Settings"), QMessageBox::ActionRole);
                QObject::connect(settings, &QPushButton::clicked, alert,
                                 [] { SmartSnippetProgressWindowController::shared().openSettings(); });
            }
            alert->open();
        });
}
