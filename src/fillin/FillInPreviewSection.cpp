// The preview section of the fill-in view: the finished text with the values
// entered so far, its heading and the two checkboxes that change what it shows.

#include "fillin/PreviewTextView.h"
#include "fillin/SnippetMacroReplacementAndPreviewView.h"
#include "store/SettingsController.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A checkbox at 85% of the default point size that keyboard focus skips.
QCheckBox *smallCheckbox(const QString &text, const QString &help, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setToolTip(help);
    box->setFocusPolicy(Qt::NoFocus);
    QFont font = box->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    box->setFont(font);
    return box;
}

// Setting keys that onSettingChanged matches to decide how much of the preview to redo.
const QString kShowAllMacrosKey = QStringLiteral("ShowAllMacrosInPreview");
const QString kShowClipboardKey = QStringLiteral("ShowClipboardContentInReplacementView");
const QString kExpandedKey = QStringLiteral("ShowMacroReplacementPreviewInReplacementView");

} // namespace

// Builds the section and returns it for the caller to place. updatePreviewSection does nothing
// until m_previewSection exists, so the final call here gives the widgets their first state.
QWidget *SnippetMacroReplacementAndPreviewView::buildPreviewSection()
{
    SettingsController &settings = SettingsController::shared();
    m_previewSection = new QWidget(this);
    m_previewSection->setObjectName(QStringLiteral("previewSection"));
    auto *layout = new QVBoxLayout(m_previewSection);

    auto *titleRow = new QHBoxLayout();
    // In the snippet editor no disclosure button is created, and updatePreviewSection skips its
    // block when m_previewDisclosure is null.
    if (!m_isBeingDisplayedWithinSnitppetEditor) {
        // The panel's preview is a disclosure group; its state is remembered for every panel.
        m_previewDisclosure = new QToolButton(m_previewSection);
        m_previewDisclosure->setObjectName(QStringLiteral("previewDisclosure"));
        m_previewDisclosure->setAutoRaise(true);
        m_previewDisclosure->setCheckable(true);
        m_previewDisclosure->setFocusPolicy(Qt::NoFocus);
        // The toggle only writes the setting; the arrow and the text view's visibility are set in
        // updatePreviewSection.
        connect(m_previewDisclosure, &QToolButton::toggled, this, [](bool expanded) {
            SettingsController::shared().setShowMacroReplacementPreviewInReplacementView(expanded);
        });
        titleRow->addWidget(m_previewDisclosure);
    }
    auto *eye = new QLabel(m_previewSection);
    eye->setPixmap(QIcon::fromTheme(QStringLiteral("view-visible")).pixmap(16, 16));
    titleRow->addWidget(eye);
    m_previewTitle = new QLabel(m_previewSection);
    m_previewTitle->setObjectName(QStringLiteral("previewTitle"));
    QFont headline = m_previewTitle->font();
    headline.setBold(true);
    m_previewTitle->setFont(headline);
    titleRow->addWidget(m_previewTitle);
    titleRow->addStretch();

    m_allMacrosCheckbox = smallCheckbox(
        tr("All macros"), tr("Check this option to show all remaining macros in the preview."), m_previewSection);
    m_allMacrosCheckbox->setObjectName(QStringLiteral("allMacrosCheckbox"));
    m_allMacrosCheckbox->setChecked(settings.showAllMacrosInPreview());
    // Toggling only stores the setting; onSettingChanged then recomputes the preview with the new
    // mode.
    connect(m_allMacrosCheckbox, &QCheckBox::toggled, this,
            [](bool on) { SettingsController::shared().setShowAllMacrosInPreview(on); });
    titleRow->addWidget(m_allMacrosCheckbox);
    m_clipboardCheckbox = smallCheckbox(
        tr("Clipboard content"),
        tr("To improve performance, hide the current clipboard content in the preview by unchecking this option."),
        m_previewSection);
    m_clipboardCheckbox->setObjectName(QStringLiteral("clipboardCheckbox"));
    m_clipboardCheckbox->setChecked(settings.showClipboardContentInReplacementView());
    connect(m_clipboardCheckbox, &QCheckBox::toggled, this,
            [](bool on) { SettingsController::shared().setShowClipboardContentInReplacementView(on); });
    titleRow->addWidget(m_clipboardCheckbox);
    layout->addLayout(titleRow);

    m_previewTextView = new PreviewTextView(m_previewSection);
    layout->addWidget(m_previewTextView);

    // A change in which macro kinds the snippet holds, or in its preview title, re-runs
    // updatePreviewSection so the checkboxes and heading follow.
    connect(m_substitutionHelper.get(), &SubstitutionHelper::containsMacrosThatDontNeedNotToBeFilledInChanged, this,
            &SnippetMacroReplacementAndPreviewView::updatePreviewSection);
    connect(m_substitutionHelper.get(), &SubstitutionHelper::containsClipboardMacroChanged, this,
            &SnippetMacroReplacementAndPreviewView::updatePreviewSection);
    connect(m_substitutionHelper.get(), &SubstitutionHelper::previewTitleChanged, this,
            &SnippetMacroReplacementAndPreviewView::updatePreviewSection);
    updatePreviewSection();
    return m_previewSection;
}

void SnippetMacroReplacementAndPreviewView::updatePreviewSection()
{
    if (!m_previewSection)
        return;
    const SettingsController &settings = SettingsController::shared();
    const bool expanded = settings.showMacroReplacementPreviewInReplacementView();
    // The whole section is hidden while there is no preview document.
    m_previewSection->setVisible(m_previewSnippedText != nullptr);
    m_previewTitle->setText(m_hasBeenExecuted ? tr("Result") : m_substitutionHelper->previewTitle());
    if (m_previewDisclosure) {
        // Blocking toggled while syncing keeps the lambdas from writing the same value back into
        // the settings.
        const QSignalBlocker blocker(m_previewDisclosure);
        m_previewDisclosure->setChecked(expanded);
        m_previewDisclosure->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        // Only the panel collapses the text; in the editor the text view is never hidden here.
        m_previewTextView->setVisible(expanded);
    }
    {
        // Same reason as above: syncing the boxes must not write the settings again.
        const QSignalBlocker allBlocker(m_allMacrosCheckbox);
        const QSignalBlocker clipboardBlocker(m_clipboardCheckbox);
        m_allMacrosCheckbox->setChecked(settings.showAllMacrosInPreview());
        m_clipboardCheckbox->setChecked(settings.showClipboardContentInReplacementView());
    }
    // Each checkbox shows only when the preview is expanded and the snippet holds the kind of
    // macro it governs. Expanded is read from the setting in the editor too.
    m_allMacrosCheckbox->setVisible(expanded && m_substitutionHelper->containsMacrosThatDontNeedNotToBeFilledIn());
    m_clipboardCheckbox->setVisible(expanded && m_substitutionHelper->containsClipboardMacro());
    // Without a preview the text view keeps its last content, hidden along with the section.
    if (m_previewSnippedText)
        m_previewTextView->setText(*m_previewSnippedText);
}

void SnippetMacroReplacementAndPreviewView::updateFinishedPreviewSnippedText()
{
    // The preview is always computed from the snippet's own text.
    m_substitutionHelper->setCalculatedSnippetMacroReplacementString(nullptr);
    const SettingsController &settings = SettingsController::shared();
    // With "All macros" checked the other macros are labelled in the preview; otherwise they are
    // removed.
    const MacroReplacementMode mode = settings.showAllMacrosInPreview() ? MacroReplacementMode::labelOtherMacros
                                                                        : MacroReplacementMode::removeOtherMacros;
    m_previewSnippedText
        = m_substitutionHelper->calculatePreviewString(mode, settings.showClipboardContentInReplacementView());
    // A new preview outside a generation drops the generated state.
    m_hasBeenExecuted = false;
    // The preview is set before the section and the action row read it, and the signal comes last
    // so listeners see the finished state.
    updatePreviewSection();
    updateEditorActionRow();
    Q_EMIT previewSnippedTextChanged();
}

void SnippetMacroReplacementAndPreviewView::showGeneratedResult(const QString &text)
{
    // The helper takes the generated document as its calculated replacement string, while the
    // preview holds a clone of it, so the two documents are independent. The helper keeps it until
    // discardGeneratedResult or updateFinishedPreviewSnippedText clears it.
    auto result = std::make_unique<QTextDocument>();
    result->setPlainText(text);
    m_previewSnippedText.reset(result->clone());
    m_substitutionHelper->setCalculatedSnippetMacroReplacementString(std::move(result));
    updatePreviewSection();
    updateEditorActionRow();
    Q_EMIT previewSnippedTextChanged();
}

void SnippetMacroReplacementAndPreviewView::discardGeneratedResult()
{
    // Drops the helper's generated string and the generated state. The preview document is left as
    // it is, so the heading goes back to the helper's title over the same text.
    m_substitutionHelper->setCalculatedSnippetMacroReplacementString(nullptr);
    m_hasBeenExecuted = false;
    updatePreviewSection();
    updateEditorActionRow();
}

void SnippetMacroReplacementAndPreviewView::onSettingChanged(const QString &key)
{
    // Settings that change what the preview contains recompute it. Opening the preview also
    // recomputes it, while collapsing only hides it. The auto-paste setting affects only the
    // panel's action row.
    if (key == kShowAllMacrosKey || key == kShowClipboardKey) {
        updateFinishedPreviewSnippedText();
    } else if (key == kExpandedKey) {
        if (SettingsController::shared().showMacroReplacementPreviewInReplacementView())
            updateFinishedPreviewSnippedText();
        else
            updatePreviewSection();
    } else if (key == QStringLiteral("AutoPasteEnabled")) {
        updatePanelActionRow();
    }
}
