/*
 * Puts the preview's two generation buttons in one row, with a glow widget behind the smart button
 * and a script error line beneath, and keeps them in step with the preview's model and the shared
 * AI controller. A click passes generationInput() either to the JavaScript controller or to the AI
 * controller. Each reply comes back through a callback guarded by a QPointer and is handed to the
 * preview with showGeneratedResult. The controller's generating flag drives the button text and
 * the glow. When a run ends, that flag also sets the preview's executed state, which keeps the
 * smart button hidden.
 */
#include "smart/SmartGenerationButtons.h"

#include "fillin/SnippetMacroReplacementAndPreviewView.h"
#include "platform/Log.h"
#include "smart/GenerationGradient.h"
#include "smart/IntelligenceStrokeView.h"
#include "smart/JavaScriptController.h"
#include "smart/SmartSnippetProgressWindowController.h"
#include "smart/SmartSnippetsAIController.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Used by the button's rounded ground and, with kGlowMargin added, by the glow's corners: 4 + 6 =
// 10, so the glow's outline stays concentric with the button it surrounds.
constexpr qreal kCornerRadius = 4;
// How far the glow reaches past the smart button on each side; the outer layout uses the same
// margin so the glow fits inside this widget.
constexpr int kGlowMargin = 6;

// "Generate Smart Snippet": semibold gradient text on a faint rounded
// ground; white text while a generation runs.
class SmartSnippetButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

    // Sized from the font alone, since paintEvent draws everything itself: a text 150 px wide in a
    // font 16 px high asks for 150 + 13 by 16 + 8, that is 163 × 24.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 11 + 2, metrics.height() + 6 + 2};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor ground = palette().color(QPalette::WindowText);
        // The ground is darker when the button is disabled, which happens while a generation runs:
        // 45 % instead of 15 % of the text colour, under the white text chosen below.
        ground.setAlphaF(isEnabled() ? 0.15f : 0.45f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ground);
        // Inset by one pixel on each side, which keeps the antialiased rounded edge inside the
        // widget's rectangle.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kCornerRadius, kCornerRadius);
        painter.setFont(font());
        // The gradient is laid out over the whole button rectangle, so the centred text picks up
        // the part of it that lies under the glyphs.
        painter.setPen(isEnabled() ? QPen(QBrush(generationTextGradient(rect())), 1) : QPen(Qt::white));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

// The view is held through a QPointer, so every handler below checks it before use; three sources
// of change are wired: the controller's generating flag, its cancel flag and the preview's text.
SmartGenerationButtons::SmartGenerationButtons(SnippetMacroReplacementAndPreviewView &view, QWidget *parent)
    : QWidget(parent)
    , m_view(&view)
{
    setObjectName(QStringLiteral("SmartGenerationButtons"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    m_execute = new QPushButton(tr("Execute JavaScript"), this);
    m_execute->setObjectName(QStringLiteral("executeJavaScriptButton"));
    // With autoDefault off, neither button becomes a dialog's default button on focus, so Return
    // does not start a run.
    m_execute->setAutoDefault(false);
    connect(m_execute, &QPushButton::clicked, this, &SmartGenerationButtons::executeJavaScript);
    row->addWidget(m_execute);

    m_smart = new SmartSnippetButton(tr("Generate Smart Snippet"), this);
    m_smart->setObjectName(QStringLiteral("generateSmartSnippetButton"));
    m_smart->setAutoDefault(false);
    m_smart->setCursor(Qt::PointingHandCursor);
    QFont semibold = m_smart->font();
    semibold.setWeight(QFont::DemiBold);
    m_smart->setFont(semibold);
    connect(m_smart, &QPushButton::clicked, this, &SmartGenerationButtons::generateSmartSnippet);
    row->addWidget(m_smart);
    // The glow lies behind the button and reaches a little beyond it.
    m_glow = IntelligenceStrokeView::makeStandard(this);
    m_glow->setCornerRadius(kCornerRadius + kGlowMargin);
    // Hidden until generatingChanged shows it; its geometry is set only in placeGlow.
    m_glow->hide();
    column->setContentsMargins(kGlowMargin, kGlowMargin, kGlowMargin, kGlowMargin);
    column->addLayout(row);

    m_scriptError = new QLabel(this);
    m_scriptError->setObjectName(QStringLiteral("scriptError"));
    m_scriptError->setWordWrap(true);
    // Plain text, so a script's error message is shown as written and never read as markup.
    m_scriptError->setTextFormat(Qt::PlainText);
    m_scriptError->setStyleSheet(QStringLiteral("color: #d33;"));
    m_scriptError->hide();
    column->addWidget(m_scriptError);

    SmartSnippetsAIController &controller = SmartSnippetsAIController::shared();
    connect(&controller, &SmartSnippetsAIController::isGeneratingSnippetChanged, this,
            &SmartGenerationButtons::generatingChanged);
    // Acts only on a cancel (true): the shown result is discarded and updateButtons recomputes
    // which buttons the model now allows.
    connect(&controller, &SmartSnippetsAIController::hasBeenCanceledChanged, this, [this](bool canceled) {
        SnippetMacroReplacementAndPreviewView *shown = m_view.data();
        if (canceled && shown) {
            shown->discardGeneratedResult();
            updateButtons();
        }
    });
    // Any change of the preview's text drops a stale script error and recomputes the buttons.
    connect(&view, &SnippetMacroReplacementAndPreviewView::previewSnippedTextChanged, this, [this] {
        m_scriptError->hide();
        updateButtons();
    });
    updateButtons();
    // Applies the current state, so a generation already running when these buttons appear shows
    // at once; since m_wasGenerating starts false, this call never marks the preview as executed.
    generatingChanged(controller.isGeneratingSnippet());
}

// Returns an empty string when the view is gone or has no preview text; otherwise the substitution
// helper renders the snippet afresh.
QString SmartGenerationButtons::generationInput() const
{
    SnippetMacroReplacementAndPreviewView *view = m_view.data();
    if (!view || !view->previewSnippedText())
        return {};
    // Never the preview's display form: no macro labels, no clipboard placeholder.
    const std::unique_ptr<QTextDocument> text
        = view->substitutionHelper().calculateReplacementString(MacroReplacementMode::removeOtherMacros, true, true);
    // The unique_ptr owns the document and frees it on return; only its plain text is kept.
    return text->toPlainText();
}

// A smart snippet without a result that has not been executed shows only the smart button; once a
// result exists, or the preview is executed, neither button shows. The execute button stays
// visible but disabled while a script runs.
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
    placeGlow();
    m_glow->setVisible(generating);
    // A generation that has ended (here or in an insertion): the preview
    // reads "Result", and without a result no button is offered until the
    // text changes.
    if (SnippetMacroReplacementAndPreviewView *view = m_view.data(); view && m_wasGenerating && !generating)
        view->setHasBeenExecuted(true);
    // Remembered so the next call can tell the end of a generation (true, then false) from a
    // repeated false.
    m_wasGenerating = generating;
    updateButtons();
}

void SmartGenerationButtons::placeGlow()
{
    // Example: a button at (6, 6) sized 163 × 24 gives a glow at (0, 0) sized 175 × 36; lower()
    // stacks it beneath its siblings, so it shows behind the button.
    m_glow->setGeometry(m_smart->geometry().adjusted(-kGlowMargin, -kGlowMargin, kGlowMargin, kGlowMargin));
    m_glow->lower();
}

void SmartGenerationButtons::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout may move the button on resize, so the glow follows it after the base handler has
    // run.
    placeGlow();
}

void SmartGenerationButtons::executeJavaScript()
{
    const SnippetMacroReplacementAndPreviewView *view = m_view.data();
    // Besides the disabled button, m_runningScript turns away a second call while a script is
    // still running.
    if (!view || !view->previewSnippedText() || m_runningScript)
        return;
    // Set before updateButtons so the execute button is disabled for the whole run.
    m_runningScript = true;
    m_scriptError->hide();
    updateButtons();
    // On a worker thread: a script that never ends cannot freeze the window.
    QPointer<SmartGenerationButtons> self(this);
    JavaScriptController::shared().runInBackground(
        generationInput(), [self](const JavaScriptController::Result &result) {
            SmartGenerationButtons *buttons = self.data();
            if (!buttons)
                return;
            buttons->m_runningScript = false;
            // The result holds either the script's text or a Failure; std::get below is reached
            // only when it holds no text.
            if (const QString *text = std::get_if<QString>(&result)) {
                // A smart generation cancelled earlier has nothing to do with this script.
                if (SnippetMacroReplacementAndPreviewView *shown = buttons->m_view.data()) {
                    shown->showGeneratedResult(*text);
                    // Marked executed, so updateButtons keeps the smart button hidden.
                    shown->setHasBeenExecuted(true);
                }
                buttons->updateButtons();
                return;
            }
            const QString description = std::get<JavaScriptController::Failure>(result).localizedDescription();
            // A failure beeps and is logged, and its description stays under the buttons until the
            // preview's text changes or another run starts.
            QApplication::beep();
            Log::line(QStringLiteral("ERROR #bhrnjk - JavaScript Code Snippet Generation Error: ") + description);
            buttons->m_scriptError->setText(description);
            buttons->m_scriptError->show();
            buttons->updateButtons();
        });
}

// There is no local busy flag here: the controller's generating flag disables the button through
// generatingChanged.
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
                // A result that arrives after a cancel in the progress window is dropped.
                if (shown && !controller.hasBeenCanceled())
                    shown->showGeneratedResult(answer.text);
                return;
            }
            // A cancelled request shows no error and no alert.
            if (answer.failure == SmartSnippetsAIController::FailureKind::cancelled)
                return;
            // The error goes to the shared controller before the QPointer check, so the progress
            // window can show it even when these buttons are gone.
            controller.setErrorMessage(answer.error);
            QApplication::beep();
            Log::line(QStringLiteral("ERROR #suifk - Smart Snippet Generation Error: ") + answer.error);
            SmartGenerationButtons *buttons = self.data();
            if (!buttons)
                return;
            // open() shows the box window-modal and returns at once; WA_DeleteOnClose frees it
            // once it is dismissed.
            auto *alert = new QMessageBox(QMessageBox::Warning, tr("Smart Snippet Generation Failed"),
                                          tr("Smart Snippet Generation Failed"), QMessageBox::Ok, buttons->window());
            alert->setObjectName(QStringLiteral("generationFailedAlert"));
            alert->setInformativeText(answer.error);
            alert->setAttribute(Qt::WA_DeleteOnClose);
            // Only the disabled kind of failure gets the extra button, which runs the opener the
            // application registered with the progress window controller.
            if (answer.failure == SmartSnippetsAIController::FailureKind::disabled) {
                QPushButton *settings = alert->addButton(tr("Open Settings"), QMessageBox::ActionRole);
                QObject::connect(settings, &QPushButton::clicked, alert,
                                 [] { SmartSnippetProgressWindowController::shared().openSettings(); });
            }
            alert->open();
        });
}
