/*
 * Builds the Insert Macro menu afresh each time it is about to show, plus window-level shortcut
 * actions for the same kinds. fill walks every kind and adds one entry for each. An entry is
 * either a plain item, or a submenu with a "New" item followed by existing macros or nestable
 * snippets. Every item ends in insert, which hands the kind, and optionally an exact string, to
 * the shared SnippetTextEdit.
 */
#include "macroeditors/MacroInsertionMenuView.h"

#include "editor/SnippetTextEdit.h"
#include "editor/MacroTextAttachmentView.h"
#include "macroeditors/SnippetsWithAbbreviation.h"
#include "macros/MacroInterpreter.h"
#include "store/Snippet.h"
#include "widgets/ReadableIcon.h"

#include <QAction>
#include <QIcon>
#include <QPointer>

namespace {

// For each listed snippet, its abbreviation is written into this template's abbreviation argument
// through setMacroArgumentValue.
const QString kNestedSnippetTemplate = QStringLiteral("%snippet:abbreviation=:snippet%");

QIcon iconOf(MacroType type)
{
    return ReadableIcon::fromTheme(MacroTextAttachmentView::systemImageName(type));
}

// The shortcut is shown in the menu's shortcut column; the window's own
// actions press it, so no two registrations compete for the keys.
QString withShortcut(const QString &title, MacroType type)
{
    return title + QLatin1Char('\t') + MacroTypes::keyboardShortcut(type).toString(QKeySequence::NativeText);
}

QAction *addNewMacroItem(QMenu *menu, MacroType type, const QString &title)
{
    // The action sets no shortcut of its own; the "insert-" object name makes it findable by kind.
    // The action is the connection's context, so the connection goes away when the action is
    // deleted.
    QAction *action = menu->addAction(iconOf(type), withShortcut(title, type));
    action->setToolTip(MacroTypes::helperText(type));
    action->setObjectName(QStringLiteral("insert-") + MacroTypes::rawValue(type));
    QObject::connect(action, &QAction::triggered, action, [type] { MacroInsertionMenuView::insert(type); });
    return action;
}

void addSubmenu(QMenu *menu, MacroType type, const std::function<void(QMenu *)> &fillList)
{
    // The help text and object name go on the submenu's own action. The "New" item comes first,
    // then a separator, then whatever fillList adds.
    QMenu *submenu = menu->addMenu(iconOf(type), withShortcut(MacroTypes::title(type), type));
    submenu->setToolTipsVisible(true);
    submenu->menuAction()->setToolTip(MacroTypes::helperText(type));
    submenu->menuAction()->setObjectName(QStringLiteral("submenu-") + MacroTypes::rawValue(type));
    addNewMacroItem(submenu, type, QStringLiteral("New ") + MacroTypes::title(type));
    submenu->addSeparator();
    fillList(submenu);
}

void addEntry(QMenu *menu, MacroType type)
{
    // Cursor and selection always get a plain item. The snippet kind always gets a submenu listing
    // the nestable snippets. Any other kind gets a submenu only when the interpreter returns
    // existing macros with previews, and a plain item otherwise.
    if (type == MacroType::cursor || type == MacroType::selection) {
        addNewMacroItem(menu, type, MacroTypes::title(type));
        return;
    }
    if (type == MacroType::snippet) {
        addSubmenu(menu, type, [](QMenu *submenu) {
            for (Snippet *snippet : SnippetsWithAbbreviation::fetch()) {
                QAction *action = submenu->addAction(SnippetsWithAbbreviation::entryTitle(snippet));
                action->setToolTip(snippet->plainTextWithoutMacroStrings());
                const QString macroString = MacroInterpreter::shared().setMacroArgumentValue(
                    snippet->abbreviation(), QStringLiteral("abbreviation"), kNestedSnippetTemplate, true);
                QObject::connect(action, &QAction::triggered, action,
                                 [macroString] { MacroInsertionMenuView::insert(MacroType::snippet, macroString); });
            }
        });
        return;
    }
    const QList<std::pair<QString, QString>> existing
        = MacroInterpreter::shared().macroStringsWithPreviews(type, true, false);
    if (existing.isEmpty()) {
        addNewMacroItem(menu, type, MacroTypes::title(type));
        return;
    }
    // Capturing existing by reference holds because addSubmenu calls this lambda before addEntry
    // returns; the item handlers copy macroString, since they run later.
    addSubmenu(menu, type, [&existing, type](QMenu *submenu) {
        for (const auto &[preview, macroString] : existing) {
            QAction *action = submenu->addAction(preview);
            QObject::connect(action, &QAction::triggered, action,
                             [type, macroString] { MacroInsertionMenuView::insert(type, macroString); });
        }
    });
}

} // namespace

MacroInsertionMenuView::MacroInsertionMenuView(QWidget *parent)
    : QMenu(tr("Insert Macro"), parent)
{
    setObjectName(QStringLiteral("insertMacroMenu"));
    setIcon(ReadableIcon::fromTheme(QStringLiteral("tools-wizard")));
    // Refilling on every aboutToShow keeps the listed macros and snippets as the collection holds
    // them at that moment.
    connect(this, &QMenu::aboutToShow, this, [this] { fill(this); });
}

void MacroInsertionMenuView::fill(QMenu *menu)
{
    // The submenus of the last opening go with their entries.
    qDeleteAll(menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly));
    menu->clear();
    menu->setToolTipsVisible(true);
    menu->addSection(tr("Insert Macro"));
    for (const MacroType type : MacroTypes::allCases())
        addEntry(menu, type);
}

void MacroInsertionMenuView::insert(MacroType type, const std::optional<QString> &macroString)
{
    // A nullopt string asks the editor for a new macro of the kind.
    SnippetTextEdit::shared()->insertMacro(type, macroString);
}

QList<QAction *> MacroInsertionMenuView::makeShortcutActions(QObject *parent)
{
    QList<QAction *> actions;
    for (const MacroType type : MacroTypes::allCases()) {
        auto *action = new QAction(MacroTypes::title(type), parent);
        action->setObjectName(QStringLiteral("shortcut-") + MacroTypes::rawValue(type));
        action->setShortcut(MacroTypes::keyboardShortcut(type));
        // With a window context the keys fire wherever focus is in the window; the handler then
        // acts only while the shared editor is visible and editable. The caller owns placing the
        // actions in a window.
        action->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(action, &QAction::triggered, action, [type] {
            SnippetTextEdit *editor = SnippetTextEdit::shared();
            if (editor->isVisible() && !editor->isReadOnly())
                insert(type);
        });
        actions << action;
    }
    return actions;
}
