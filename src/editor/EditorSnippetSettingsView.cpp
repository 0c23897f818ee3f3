/*
 * Builds the bar that edits a snippet's title and abbreviation. Title edits are debounced into
 * applyTitle, and a save is requested on each change. A pending title is flushed when the
 * persistence controller is about to save and when the view is destroyed. Record observers push
 * outside changes back into the field and the model, compared against the last shown values. The
 * model saves the abbreviation and raises its alerts.
 */
#include "editor/EditorSnippetSettingsView.h"

#include "editor/AbbreviationAlert.h"
#include "editor/AbbreviationSettingsModel.h"
#include "editor/SnippetSettingsAbbreviationSection.h"
#include "shell/Debouncer.h"
#include "shell/LabeledTextField.h"
#include "shell/NavigationModel.h"
#include "shell/SnippetListModel.h"
#include "store/PersistenceController.h"
#include "store/RecordObservers.h"
#include "store/RecordPointer.h"
#include "store/Snippet.h"

#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// This is read only when a view is constructed, so setTitleSaveDelayMs affects views made after
// the call.
int g_titleSaveDelayMs = 1000;

QLabel *headline(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}
} // namespace

void EditorSnippetSettingsView::setTitleSaveDelayMs(int milliseconds)
{
    g_titleSaveDelayMs = milliseconds;
}

EditorSnippetSettingsView::EditorSnippetSettingsView(Snippet *snippet, QWidget *parent)
    : QWidget(parent)
    , m_snippet(snippet)
    , m_model(new AbbreviationSettingsModel(this))
    , m_debouncer(std::make_unique<Debouncer>(this, g_titleSaveDelayMs))
{
    setObjectName(QStringLiteral("EditorSnippetSettingsView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    auto *rows = new QFormLayout();
    rows->setContentsMargins(12, 15, 12, 15);
    rows->setVerticalSpacing(20);
    m_titleField = new LabeledTextField(QString(), QString(), tr("Untitled Snippet"), std::nullopt, false, this);
    m_titleField->setAccessibleName(tr("Title"));
    m_titleField->setMinimumWidth(150);
    rows->addRow(headline(tr("Title"), this), m_titleField);
    // The model holds the abbreviation before the section that shows it is built.
    m_model->setAbbreviation(snippet ? snippet->abbreviation() : QString());
    m_section = new SnippetSettingsAbbreviationSection(m_model, snippet, {}, this);
    // The row's headline names the field already.
    m_section->abbreviationField()->hideTitle();
    rows->addRow(headline(tr("Abbreviation"), this), m_section);
    layout->addLayout(rows);

    // Without a snippet no observers are connected and the field stays empty.
    if (snippet) {
        m_shownTitle = snippet->title();
        m_shownAbbreviation = snippet->abbreviation();
        m_titleField->setText(m_shownTitle);
        connectRecordValueChanged(snippet, this, [this] { snippetDidChange(); });
        connectRecordObjectChanged(snippet, this, [this] { snippetDidChange(); });
    }
    connect(m_titleField, &LabeledTextField::textChanged, this, &EditorSnippetSettingsView::titleDidChange);
    // A debounced title is written before the save runs, so the save includes it.
    connect(&PersistenceController::shared(), &PersistenceController::aboutToSave, this,
            &EditorSnippetSettingsView::flushPendingTitle);
    connect(m_section, &SnippetSettingsAbbreviationSection::submitted, this,
            &EditorSnippetSettingsView::submitAbbreviation);
    connect(m_section, &SnippetSettingsAbbreviationSection::caseSensitivityChanged, this,
            [this](CaseSensitivityType type) {
                if (m_snippet)
                    m_snippet->setCaseSensitivityType(type);
            });
    // Queued, so the alert opens after the model's signal handling has returned.
    connect(m_model, &AbbreviationSettingsModel::alertRequested, this, &EditorSnippetSettingsView::presentAlert,
            Qt::QueuedConnection);
}

EditorSnippetSettingsView::~EditorSnippetSettingsView()
{
    // A title typed just before the bar goes away is still saved.
    flushPendingTitle();
}

void EditorSnippetSettingsView::flushPendingTitle()
{
    if (!m_debouncer->isPending())
        return;
    const QString text = m_titleField->text();
    // Cancelled before applying, so the debounced action does not apply the title a second time.
    m_debouncer->cancel();
    if (m_snippet)
        m_snippet->applyTitle(text);
}

void EditorSnippetSettingsView::titleDidChange(const QString &text)
{
    // When snippetDidChange sets the field to the stored title, this returns without scheduling
    // anything.
    if (!m_snippet || text == m_snippet->title())
        return;
    // RecordPointer is checked when the action fires, so a snippet gone by then is left alone.
    m_debouncer->debounce([record = RecordPointer<Snippet>(m_snippet), text] {
        if (Snippet *snippet = record.data())
            snippet->applyTitle(text);
    });
    PersistenceController::shared().requestSave();
}

void EditorSnippetSettingsView::snippetDidChange()
{
    if (!m_snippet)
        return;
    const QString title = m_snippet->title();
    // Comparing against the last shown title avoids resetting the field, and its caret, while the
    // user types.
    if (title != m_shownTitle) {
        m_shownTitle = title;
        m_titleField->setText(title);
    }
    const QString abbreviation = m_snippet->abbreviation();
    if (abbreviation != m_shownAbbreviation) {
        m_shownAbbreviation = abbreviation;
        m_model->setAbbreviation(abbreviation);
    }
    // Case sensitivity is pushed on every change, unlike the title and the abbreviation.
    m_section->setCaseSensitivity(m_snippet->storedCaseSensitivityType());
}

void EditorSnippetSettingsView::submitAbbreviation()
{
    if (!m_snippet)
        return;
    // The list scrolls only when something was saved and the snippet is among the selected ones.
    if (m_model->saveIfChanged(m_snippet) && NavigationModel::shared().selectedSnippets().contains(m_snippet))
        SnippetListModel::shared().setScrollToNextSelection(m_snippet);
}

void EditorSnippetSettingsView::presentAlert()
{
    if (!m_model->showAbbreviationAlert())
        return;
    // The rejected text stays in the field for correction.
    presentAbbreviationAlert(this, *m_model, [self = QPointer<EditorSnippetSettingsView>(this)] {
        if (EditorSnippetSettingsView *view = self.data()) {
            view->m_section->abbreviationField()->setFocus();
            view->m_model->flashAbbreviation();
        }
    });
}
