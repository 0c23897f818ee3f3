// The action rows of the fill-in view and the hand-back of its result: to the
// insertion engine ("Paste Now"), to the clipboard ("Copy and Close", "Copy
// Snippet"), or to nobody ("Cancel", "Edit").

#include "fillin/FillInClipboard.h"
#include "fillin/FillInHandBack.h"
#include "fillin/FillInServices.h"
#include "fillin/SnippetMacroReplacementAndPreviewView.h"
#include "platform/Log.h"
#include "store/SettingsController.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// How long the copy confirmation stays visible after Copy Snippet.
constexpr int kCopyConfirmationMilliseconds = 3100;

// Buttons take no focus and are never auto-default, so typing stays in the fill-in fields and
// Return triggers only the button that updatePanelActionRow makes default.
QPushButton *actionButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Builds one of two rows. Inside the snippet editor there is a single Copy Snippet button. In the
// panel there are Cancel, Edit (only when there is a snippet to reveal), a stretch, then the bold
// Copy and Close and Paste Now. Each branch ends with its update method, which sets visibility and
// the default button.
QWidget *SnippetMacroReplacementAndPreviewView::buildActionRow()
{
    auto *container = new QWidget(this);
    container->setObjectName(QStringLiteral("actionRow"));
    auto *column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    auto *line = new QFrame(container);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);
    auto *row = new QHBoxLayout();
    // The standard padding around the buttons, above and below them too.
    const QStyle *style = container->style();
    row->setContentsMargins(
        style->pixelMetric(QStyle::PM_LayoutLeftMargin), style->pixelMetric(QStyle::PM_LayoutTopMargin),
        style->pixelMetric(QStyle::PM_LayoutRightMargin), style->pixelMetric(QStyle::PM_LayoutBottomMargin));
    column->addLayout(row);

    if (m_isBeingDisplayedWithinSnitppetEditor) {
        row->addStretch();
        m_copySnippetButton = actionButton(tr("Copy Snippet"), "copySnippetButton", container);
        connect(m_copySnippetButton, &QPushButton::clicked, this, &SnippetMacroReplacementAndPreviewView::copySnippet);
        row->addWidget(m_copySnippetButton);
        // The generation buttons of smart and script snippets take this place
        // until they have produced a result.
        const SubstitutionHelper &model = *m_substitutionHelper;
        if (model.isJavaScriptSnippet() || model.isSmartSnippet()) {
            // makeGenerationButtons may return null, and then nothing is inserted. Otherwise the
            // buttons go just left of Copy Snippet.
            if (QWidget *buttons = FillInServices::current().makeGenerationButtons(*this))
                row->insertWidget(row->indexOf(m_copySnippetButton), buttons);
        }
        updateEditorActionRow();
        return container;
    }

    m_cancelButton = actionButton(tr("Cancel"), "cancelButton", container);
    connect(m_cancelButton, &QPushButton::clicked, this, &SnippetMacroReplacementAndPreviewView::cancel);
    row->addWidget(m_cancelButton);
    if (m_substitutionHelper->snippet()) {
        m_editButton = actionButton(tr("Edit"), "editButton", container);
        connect(m_editButton, &QPushButton::clicked, this, &SnippetMacroReplacementAndPreviewView::editSnippet);
        row->addWidget(m_editButton);
    }
    row->addStretch();
    m_copyAndCloseButton = actionButton(tr("Copy and Close"), "copyAndCloseButton", container);
    QFont bold = m_copyAndCloseButton->font();
    bold.setBold(true);
    m_copyAndCloseButton->setFont(bold);
    connect(m_copyAndCloseButton, &QPushButton::clicked, this, &SnippetMacroReplacementAndPreviewView::copyAndClose);
    row->addWidget(m_copyAndCloseButton);
    m_pasteNowButton = actionButton(tr("Paste Now"), "pasteNowButton", container);
    connect(m_pasteNowButton, &QPushButton::clicked, this, &SnippetMacroReplacementAndPreviewView::pasteNow);
    row->addWidget(m_pasteNowButton);
    updatePanelActionRow();
    return container;
}

void SnippetMacroReplacementAndPreviewView::updateEditorActionRow()
{
    // Copy Snippet exists only in editor mode, so in panel mode this does nothing.
    if (!m_copySnippetButton)
        return;
    const SubstitutionHelper &model = *m_substitutionHelper;
    const bool generates = model.isJavaScriptSnippet() || model.isSmartSnippet();
    // For JavaScript and smart snippets, Copy Snippet shows only once a calculated replacement
    // string exists.
    m_copySnippetButton->setVisible(!generates || model.calculatedSnippetMacroReplacementString());
}

void SnippetMacroReplacementAndPreviewView::updatePanelActionRow()
{
    // Paste Now exists only in panel mode. Exactly one of the two panel buttons ends up default.
    if (!m_pasteNowButton)
        return;
    // "Paste Now" exists only while Auto-Paste is on; Return does what the default button says.
    const bool autoPaste = SettingsController::shared().autoPasteEnabled();
    m_pasteNowButton->setVisible(autoPaste);
    m_pasteNowButton->setDefault(autoPaste);
    m_copyAndCloseButton->setDefault(!autoPaste);
}

// ---- The finished text ----

std::unique_ptr<QTextDocument> SnippetMacroReplacementAndPreviewView::finishedText(bool forPaste)
{
    // Pasting keeps other macros in the text, while copying labels or removes them, as the preview
    // setting says.
    if (forPaste)
        return m_substitutionHelper->calculateReplacementString(MacroReplacementMode::keepOtherMacros, false, false);
    return copyText();
}

std::unique_ptr<QTextDocument> SnippetMacroReplacementAndPreviewView::copyText()
{
    const MacroReplacementMode mode = SettingsController::shared().showAllMacrosInPreview()
        ? MacroReplacementMode::labelOtherMacros
        : MacroReplacementMode::removeOtherMacros;
    return m_substitutionHelper->calculateReplacementString(mode, true, true);
}

// ---- Actions ----

void SnippetMacroReplacementAndPreviewView::closePanel()
{
    // In editor mode the view lives inside the editor, so there is no window to close.
    if (!m_isBeingDisplayedWithinSnitppetEditor)
        window()->close();
}

void SnippetMacroReplacementAndPreviewView::endInsertionIfWaiting()
{
    // The flag makes the hand-back hear at most one outcome: after Paste Now or Copy and Close
    // have set it, Cancel and Edit send no cancellation.
    if (m_isBeingDisplayedWithinSnitppetEditor || m_insertionEnded)
        return;
    m_insertionEnded = true;
    FillInHandBack::current().cancelled();
}

void SnippetMacroReplacementAndPreviewView::cancel()
{
    closePanel();
    endInsertionIfWaiting();
    FillInServices::current().hideApplication();
}

void SnippetMacroReplacementAndPreviewView::editSnippet()
{
    const std::optional<FillInSnippet> snippet = m_substitutionHelper->snippet();
    closePanel();
    endInsertionIfWaiting();
    if (snippet)
        FillInServices::current().revealSnippetInMainWindow(*snippet);
}

void SnippetMacroReplacementAndPreviewView::copyAndClose()
{
    // A second click after the first has ended the insertion is ignored.
    if (m_insertionEnded)
        return;
    m_insertionEnded = true;
    // Computed before the panel closes, and held in a shared_ptr so that the deferred call can
    // keep it after this method returns.
    std::shared_ptr<QTextDocument> text = copyText();
    closePanel();
    // After the button's action has returned, as a click's work should.
    QTimer::singleShot(0, qApp, [text]() mutable {
        FillInClipboard::write(std::move(text));
        FillInHandBack::current().copiedAndClosed();
    });
}

void SnippetMacroReplacementAndPreviewView::pasteNow()
{
    if (m_insertionEnded)
        return;
    m_insertionEnded = true;
    std::shared_ptr<QTextDocument> text = finishedText(true);
    // The panel is gone before the engine types into the target window.
    closePanel();
    QTimer::singleShot(0, qApp, [text] { FillInHandBack::current().pasteNow(text); });
}

void SnippetMacroReplacementAndPreviewView::copySnippet()
{
    // Copies without ending any insertion: the editor's preview stays open.
    FillInClipboard::write(copyText());
    // The preview counts a use of the snippet it shows, and nothing else.
    if (const auto &snippet = m_substitutionHelper->snippet())
        FillInServices::current().incrementUseCount(*snippet);
    setShowCopyConfirmation(true);
    hideCopyConfirmationAfterDelay();
}

// ---- Copy confirmation ----

void SnippetMacroReplacementAndPreviewView::setShowCopyConfirmation(bool show)
{
    // The state is kept even before the confirmation widget exists. When shown, it is centred: in
    // a 600×400 view, a 200×40 label goes to (200, 180).
    m_showCopyConfirmation = show;
    if (!m_copyConfirmation)
        return;
    if (show) {
        m_copyConfirmation->adjustSize();
        m_copyConfirmation->move((width() - m_copyConfirmation->width()) / 2,
                                 (height() - m_copyConfirmation->height()) / 2);
        m_copyConfirmation->raise();
    }
    m_copyConfirmation->setVisible(show);
}

void SnippetMacroReplacementAndPreviewView::hideCopyConfirmationAfterDelay()
{
    // Nothing is scheduled when hiding. The timer is bound to `this`, so it is dropped if the view
    // is destroyed first.
    if (!m_showCopyConfirmation)
        return;
    // Never cancelled: the confirmation goes 3.1 s after the first of several copies.
    QTimer::singleShot(kCopyConfirmationMilliseconds, this, [this] { setShowCopyConfirmation(false); });
}
