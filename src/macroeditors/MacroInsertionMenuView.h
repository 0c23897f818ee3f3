#pragma once

#include "macros/MacroType.h"

#include <QList>
#include <QMenu>

#include <optional>

class QAction;

// The "Insert Macro" menu: one entry per macro kind, in menu order, each
// with its symbol, help text and Ctrl+digit shortcut. A kind the collection
// already holds macros of opens a submenu that also lists them (the
// nested-snippet entry lists the snippets that can be nested), so that an
// existing macro can be inserted again unchanged. The lists are read afresh
// each time the menu opens. Every entry inserts into the one editor text
// view, at its selection.
class MacroInsertionMenuView : public QMenu
{
    Q_OBJECT

public:
    explicit MacroInsertionMenuView(QWidget *parent = nullptr);

    // Fills `menu` with the entries as the collection holds them now.
    static void fill(QMenu *menu);
    // Inserts a new macro of the kind, or exactly `macroString`, into the editor.
    static void insert(MacroType type, const std::optional<QString> &macroString = std::nullopt);

    // The keyboard shortcuts of the entries, one action per kind, for a
    // window to hold: the menus show the shortcuts, and these press them.
    // They insert only while the editor shows a snippet.
    static QList<QAction *> makeShortcutActions(QObject *parent);
};
