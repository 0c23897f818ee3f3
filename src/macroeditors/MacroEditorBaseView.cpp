/*
 * Builds the macro editor frame and keeps it in step with the macro string that SheetsModel2 holds
 * as being edited. The constructor connects two signals. A change of the edited string runs
 * rebuild, which swaps the content for a placeholder, or for a header plus the kind's editor from
 * MacroEditorRegistry. A change of the selected chip runs keepOpenedChip, which holds a shared
 * pointer to that chip taken from the shared editor's text. MacroEditorTitleView is the bold
 * symbol-and-title row at the top of that header.
 */
#include "macroeditors/MacroEditorBaseView.h"

#include "editor/ChipText.h"
#include "editor/SnippetTextEdit.h"
#include "editor/MacroTextAttachmentView.h"
#include "library/ContentUnavailableView.h"
#include "macroeditors/MacroEditorForm.h"
#include "macroeditors/MacroEditorRegistry.h"
#include "macros/MacroInterpreter.h"
#include "macros/MacroTextAttachment.h"
#include "shell/SheetsModel2.h"
#include "widgets/ReadableIcon.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kPlaceholderMaximumWidth = 500;

} // namespace

MacroEditorTitleView::MacroEditorTitleView(MacroType type, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MacroEditorTitleView"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *symbol = new QLabel(MacroTextAttachmentView::symbolGlyph(type), this);
    m_title = new QLabel(MacroTypes::title(type), this);
    m_title->setObjectName(QStringLiteral("macroTitle"));
    // The symbol and the title share one bold copy of the label's font, so they read as a single
    // headline; the trailing stretch keeps both at the left edge.
    QFont headline = m_title->font();
    headline.setBold(true);
    symbol->setFont(headline);
    m_title->setFont(headline);
    row->addWidget(symbol);
    row->addWidget(m_title);
    row->addStretch(1);
    // The accessible name is the kind's title, so the row is announced by its title rather than by
    // the symbol glyph.
    setAccessibleName(MacroTypes::title(type));
}

QString MacroEditorTitleView::title() const
{
    // This is the kind's title as it was set in the constructor; nothing changes the label
    // afterwards.
    return m_title->text();
}

MacroEditorBaseView::MacroEditorBaseView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MacroEditorBaseView"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    SheetsModel2 &sheets = SheetsModel2::shared();
    connect(&sheets, &SheetsModel2::macroStringBeingEditedChanged, this, &MacroEditorBaseView::rebuild);
    connect(&sheets, &SheetsModel2::selectedMacroTextAttachmentChanged, this, &MacroEditorBaseView::keepOpenedChip);
    // Both run once here because the signals only report later changes; a view made while a chip
    // is already open or a string is already edited would otherwise show nothing.
    keepOpenedChip();
    rebuild();
}

MacroEditorBaseView::~MacroEditorBaseView() = default;

std::optional<MacroType> MacroEditorBaseView::kindOf(const QString &macroString)
{
    // The interpreter's kind wins. Only when it gives none does a string containing "%selection%"
    // count as a selection macro; any other unrecognised string gives no kind, which rebuild shows
    // as the placeholder.
    if (const std::optional<MacroType> type = MacroInterpreter::shared().macroType(macroString))
        return type;
    // The engine gives the short selection macro no kind of its own.
    if (macroString.contains(QLatin1String("%selection%")))
        return MacroType::selection;
    return std::nullopt;
}

void MacroEditorBaseView::keepOpenedChip()
{
    // There are three cases. With no selected chip, the held one is released. When the selected
    // chip is the one already held (same pointer), it is kept. Otherwise the chip is looked up by
    // position in the shared editor's document, or the pointer becomes null if the document no
    // longer holds it.
    const MacroTextAttachment *opened = SheetsModel2::shared().selectedMacroTextAttachment();
    if (!opened) {
        m_openedChip.reset();
        return;
    }
    if (m_openedChip.get() == opened)
        return;
    const QTextDocument &text = *SnippetTextEdit::shared()->document();
    const std::optional<int> position = ChipText::positionOfChip(text, opened);
    m_openedChip = position ? ChipText::chipAt(text, *position) : nullptr;
}

void MacroEditorBaseView::rebuild()
{
    const std::optional<QString> macroString = SheetsModel2::shared().macroStringBeingEdited();
    const std::optional<MacroType> type = macroString ? kindOf(*macroString) : std::nullopt;
    // The same kind as shown keeps the current editor, which loads the new string itself. No kind
    // while the placeholder is up keeps the placeholder. For example, going from one date macro to
    // another keeps the editor, while going from date to options, or to no string, rebuilds.
    if (type && type == m_shownType)
        return;
    if (!type && m_showsPlaceholder)
        return;
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->hide();
        // The old content is deleted only once control returns to the event loop, so nothing still
        // running inside it is destroyed under it; hiding it first takes it off screen at once.
        m_content->deleteLater();
    }
    m_shownType = type;
    m_showsPlaceholder = !type;
    // Cleared for both branches, so editor() reads null in the placeholder case and until a new
    // editor is built.
    m_editor = nullptr;

    if (!type) {
        auto *placeholder = new ContentUnavailableView(
            ReadableIcon::fromTheme(QStringLiteral("tools-wizard")), tr("No macro selected"),
            tr("You can assign labels to macros used within your snippets. This practice will improve their "
               "recognizability and allow you to edit them across multiple snippets."),
            this);
        placeholder->setObjectName(QStringLiteral("noMacroPlaceholder"));
        // The cap keeps the long help text from spreading across a wide frame; the placeholder
        // sits in a row of its own inside the column widget.
        placeholder->setMaximumWidth(kPlaceholderMaximumWidth);
        auto *column = new QWidget(this);
        auto *centred = new QHBoxLayout(column);
        centred->addWidget(placeholder);
        m_content = column;
        m_layout->addWidget(m_content);
        m_content->show();
        return;
    }

    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    auto *header = new QWidget(content);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(12, 12, 12, 0);
    headerLayout->addWidget(new MacroEditorTitleView(*type, header));
    auto *description = MacroEditorForm::makeFooter(MacroTypes::helperText(*type), header);
    description->setObjectName(QStringLiteral("macroDescription"));
    headerLayout->addWidget(description);
    column->addWidget(header);
    column->addSpacing(10);
    column->addWidget(MacroEditorForm::makeDivider(content));
    // A kind with a registry entry gets a fresh editor from the factory, reparented into the
    // content. It takes the entry's minimum height only when that height is positive, and stretch
    // 1 gives it the remaining height. A kind without an entry gets a stretch instead, so the
    // header stays at the top.
    if (const MacroEditorRegistry::Entry *entry = MacroEditorRegistry::shared().entry(*type)) {
        QWidget *editor = entry->make();
        editor->setParent(content);
        if (entry->minimumHeight > 0)
            editor->setMinimumHeight(entry->minimumHeight);
        column->addWidget(editor, 1);
        m_editor = editor;
    } else {
        column->addStretch(1);
    }
    m_content = content;
    m_layout->addWidget(m_content);
    // Shown now, so that the editor loads the macro before anyone reads it.
    if (isVisible())
        m_content->show();
}
