/*
 * Builds the Insert Macro menu anew before every showing. Each macro type gets an entry that
 * inserts its macro into the shared snippet editor, plus a submenu of its labelled macros where
 * any exist. The nested-snippet type instead gets a submenu of snippets, each inserting the type's
 * default template with that snippet's abbreviation filled in.
 */
#include "editor/MacroInsertionMenuView.h"

#include "editor/HSSnippetEditorTextView.h"
#include "macros/HSSnippetMacroInterpreter.h"
#include "macros/MacroType.h"
#include "store/HSCategory.h"
#include "store/HSSnippet.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"

#include <QCollator>

#include <algorithm>

namespace {

void insert(MacroType type, const std::optional<QString> &macroString = std::nullopt)
{
    // With no shared editor open, the chosen entry does nothing.
    if (HSSnippetEditorTextView *editor = HSSnippetEditorTextView::shared())
        editor->insertMacro(type, macroString);
}

// Live snippets with an abbreviation outside the public folders, by title.
QList<HSSnippet *> nestableSnippets()
{
    QList<HSSnippet *> snippets;
    for (HSSnippet *snippet : PersistenceController::shared().context()->objects<HSSnippet>()) {
        if (snippet->abbreviation().isEmpty() || snippet->isInTrash())
            continue;
        // Snippets in a category whose source is public are left out, as are snippets in the trash
        // or without an abbreviation.
        if (snippet->category() && snippet->category()->sourceType() == SourceType::Public)
            continue;
        snippets << snippet;
    }
    // Ordering is case-insensitive and locale-aware, so "apple" comes before "Banana".
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(snippets.begin(), snippets.end(),
              [&collator](HSSnippet *a, HSSnippet *b) { return collator.compare(a->title(), b->title()) < 0; });
    return snippets;
}

} // namespace

MacroInsertionMenuView::MacroInsertionMenuView(QWidget *parent)
    : QMenu(tr("Insert Macro"), parent)
{
    setObjectName(QStringLiteral("insertMacroMenu"));
    connect(this, &QMenu::aboutToShow, this, &MacroInsertionMenuView::rebuild);
    // The menu is also built once here, so its entries and their keyboard shortcuts exist before
    // it is first opened.
    rebuild();
}

void MacroInsertionMenuView::rebuild()
{
    // Removes the previous build's entries, so each opening does not add a second copy.
    clear();
    HSSnippetMacroInterpreter &macros = HSSnippetMacroInterpreter::shared();
    for (MacroType type : MacroTypes::allCases()) {
        if (type == MacroType::snippet) {
            QMenu *nested = addMenu(MacroTypes::title(type));
            nested->setObjectName(QStringLiteral("insertNestedSnippetMenu"));
            const QList<HSSnippet *> snippets = nestableSnippets();
            if (snippets.isEmpty())
                nested->addAction(tr("No snippets with an abbreviation"))->setEnabled(false);
            for (HSSnippet *snippet : snippets) {
                // The macro string is built at rebuild time and captured by value, so a click
                // inserts it as it was when the menu opened.
                const QString macro = macros.setMacroArgumentValue(snippet->abbreviation(), QStringLiteral("abbreviation"),
                                                                   MacroTypes::defaultTemplate(type), true);
                nested->addAction(QStringLiteral("%1 (%2)").arg(snippet->title(), snippet->abbreviation()), this,
                                  [macro] { insert(MacroType::snippet, macro); });
            }
            continue;
        }
        const QList<LabeledMacro> labeled = macros.labeledMacros(type);
        QAction *entry = addAction(MacroTypes::title(type), this, [type] { insert(type); });
        entry->setShortcut(MacroTypes::keyboardShortcut(type));
        entry->setToolTip(MacroTypes::helperText(type));
        if (labeled.isEmpty())
            continue;
        QMenu *saved = addMenu(tr("Labelled %1 Macros").arg(MacroTypes::title(type)));
        for (const LabeledMacro &macro : labeled) {
            // The string is copied out so the lambda holds its own copy once `labeled` goes out of
            // scope.
            const QString macroString = macro.macroString;
            saved->addAction(macro.label, this, [type, macroString] { insert(type, macroString); });
        }
    }
}
