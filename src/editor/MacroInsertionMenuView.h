#pragma once

#include <QMenu>

// The "Insert Macro" menu: one entry per kind of macro, the labelled macros
// of each kind, and the snippets with an abbreviation for a nested-snippet
// macro; each entry inserts its macro as a chip into the editor text view.
// The lists are read afresh each time the menu opens.
class MacroInsertionMenuView : public QMenu
{
    Q_OBJECT

public:
    explicit MacroInsertionMenuView(QWidget *parent = nullptr);

private:
    void rebuild();
};
