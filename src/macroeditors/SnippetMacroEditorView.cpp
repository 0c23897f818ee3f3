/*
 * Builds the nested-snippet macro editor: a combo box of the snippets that have an abbreviation,
 * and a "match format" checkbox shown only while a snippet is selected. A user's pick goes from
 * the combo's index change to setSelectedSnippetWithAbbreviation, which keeps m_selected and
 * writes the "abbreviation" argument; the checkbox writes "matchFormat". Refilling the combo and
 * moving its index from code set m_showing, so the index handler ignores those changes. Store
 * change signals are merged into one queued rebuild per event-loop turn, after which showSelection
 * finds m_selected again in the fresh list.
 */
#include "macroeditors/SnippetMacroEditorView.h"

#include "macroeditors/MacroEditorForm.h"
#include "macroeditors/SnippetsWithAbbreviation.h"
#include "macroeditors/UnlabeledMacroEditorCommandsView.h"
#include "macros/MacroInterpreter.h"
#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Footer text for the toggle; the constructor starts it with false to agree with the checkbox's
// unchecked state.
QString matchFormatExplanation(bool on)
{
    return on ? QObject::tr("The text style and formatting will match the new snippet.")
              : QObject::tr("The original snippet's text style and formatting will be retained.");
}

} // namespace

SnippetMacroEditorView::SnippetMacroEditorView(QWidget *parent)
    : MacroKindEditor(MacroType::snippet, parent)
{
    setObjectName(QStringLiteral("SnippetMacroEditorView"));
    QVBoxLayout *pickerSection = form()->addSection(QStringLiteral("snippetSection"));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Snippet"), this));
    m_picker = new QComboBox(this);
    m_picker->setObjectName(QStringLiteral("snippetPicker"));
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With this policy the combo's width comes from 20 characters rather than from its longest
    // "abbreviation [title]" entry.
    m_picker->setMinimumContentsLength(20);
    row->addWidget(m_picker, 1);
    pickerSection->addLayout(row);
    pickerSection->addWidget(
        MacroEditorForm::makeFooter(tr("Only snippets with an abbreviation can be selected."), this));

    QVBoxLayout *matchSection = form()->addSection(QStringLiteral("matchFormatSection"));
    m_matchFormatSection = MacroEditorForm::sectionOf(matchSection);
    m_matchFormat = new QCheckBox(tr("Match format of new snippet"), this);
    m_matchFormat->setObjectName(QStringLiteral("matchFormatToggle"));
    m_matchFormatFooter = MacroEditorForm::makeFooter(matchFormatExplanation(false), this);
    matchSection->addWidget(m_matchFormat);
    matchSection->addWidget(m_matchFormatFooter);
    // Hidden until a snippet is selected; showSelection switches it.
    m_matchFormatSection->setVisible(false);

    connect(m_picker, &QComboBox::currentIndexChanged, this, [this] {
        // rebuildPicker's clear() and showSelection's setCurrentIndex also fire this signal;
        // without this guard they would be taken as a user's choice and overwrite the selection
        // and its argument.
        if (m_showing)
            return;
        // The "none" entry carries a null Snippet pointer, so picking it clears the selection and
        // writes an empty abbreviation.
        setSelectedSnippetWithAbbreviation(m_picker->currentData().value<Snippet *>());
    });
    connect(m_matchFormat, &QCheckBox::toggled, this, [this](bool on) {
        m_matchFormatFooter->setText(matchFormatExplanation(on));
        // This also runs when load calls setChecked with a different value, so the argument is
        // written back then too.
        writeArgument(QStringLiteral("matchFormat"), on);
    });
    // Snippets that gain or lose an abbreviation, or move, come and go while the sheet is open.
    // Reading a title can store it, which announces a change: the list is
    // read again once the changes of this turn are in.
    ManagedObjectContext *context = PersistenceController::shared().context();
    connect(context, &ManagedObjectContext::recordChanged, this, &SnippetMacroEditorView::scheduleRebuild);
    connect(context, &ManagedObjectContext::objectsDidChange, this, &SnippetMacroEditorView::scheduleRebuild);

    m_commandBar = new UnlabeledMacroEditorCommandsView(this);
    addCommandBar(m_commandBar);
    // The first fill happens now; later fills come only from scheduleRebuild.
    rebuildPicker();
}

void SnippetMacroEditorView::scheduleRebuild()
{
    // Many change signals in one turn give one rebuild: while a call is queued, later calls return
    // here.
    if (m_rebuildScheduled)
        return;
    m_rebuildScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is cleared before rebuilding, so a change announced during the rebuild
            // queues one more pass instead of being lost.
            m_rebuildScheduled = false;
            rebuildPicker();
        },
        Qt::QueuedConnection);
}

void SnippetMacroEditorView::rebuildPicker()
{
    m_showing = true;
    m_picker->clear();
    // Index 0 is "none" with a null pointer and index 1 a separator, so snippets start at index 2.
    m_picker->addItem(tr("none"), QVariant::fromValue<Snippet *>(nullptr));
    m_picker->insertSeparator(1);
    for (Snippet *snippet : SnippetsWithAbbreviation::fetch()) {
        m_picker->addItem(SnippetsWithAbbreviation::entryTitle(snippet), QVariant::fromValue(snippet));
        // The item just added is the last one; its tooltip is the snippet's plain text.
        m_picker->setItemData(m_picker->count() - 1, snippet->plainTextWithoutMacroStrings(), Qt::ToolTipRole);
    }
    m_showing = false;
    // Puts the current selection back after clear() reset the index.
    showSelection();
}

void SnippetMacroEditorView::showSelection()
{
    m_showing = true;
    // A null m_selected matches the "none" entry, whose data is also a null Snippet pointer.
    const int index = m_picker->findData(QVariant::fromValue<Snippet *>(m_selected.data()));
    // A selected snippet that left the list stays selected, shown as none.
    m_picker->setCurrentIndex(index < 0 ? 0 : index);
    m_showing = false;
    // This goes by m_selected, not by the shown entry, so a selected snippet that left the list
    // shows "none" with the section still visible.
    m_matchFormatSection->setVisible(m_selected != nullptr);
}

void SnippetMacroEditorView::setSelectedSnippetWithAbbreviation(Snippet *snippet)
{
    // Re-picking the same snippet neither redraws nor writes the argument again.
    if (snippet == m_selected)
        return;
    m_selected = snippet;
    showSelection();
    writeArgument(QStringLiteral("abbreviation"), snippet ? snippet->abbreviation() : QString());
}

// A missing or empty abbreviation selects the first snippet in abbreviation order (none when the
// list is empty); an abbreviation that matches no listed snippet selects none. Example: with
// "addr" and "sig" listed, a macro without an abbreviation selects "addr" and writes "addr" into
// the argument.
void SnippetMacroEditorView::load(const QString &macroString)
{
    setMacroString(macroString);
    const QList<Snippet *> snippets = SnippetsWithAbbreviation::fetch();
    const QString abbreviation = argument(QStringLiteral("abbreviation")).value_or(QString());
    Snippet *chosen = nullptr;
    if (abbreviation.isEmpty()) {
        chosen = snippets.isEmpty() ? nullptr : snippets.first();
    } else {
        const auto match = std::find_if(snippets.cbegin(), snippets.cend(),
                                        [&](Snippet *snippet) { return snippet->abbreviation() == abbreviation; });
        chosen = match == snippets.cend() ? nullptr : *match;
    }
    setSelectedSnippetWithAbbreviation(chosen);
    // Without a "matchFormat" argument the checkbox keeps its current state.
    if (const std::optional<QString> matchFormat = argument(QStringLiteral("matchFormat")))
        m_matchFormat->setChecked(MacroInterpreter::boolValue(*matchFormat));
}
