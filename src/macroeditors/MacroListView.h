#pragma once

#include "macros/LabeledMacro.h"
#include "macros/MacroType.h"

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// The list column of the Labeled Macros category: every labelled date, text
// and options macro of the collection, one row per label with the number of
// macros carrying it, under a search field. Choosing a row makes its macro
// the one being edited (SheetsModel2), which the editor beside the list
// shows; every change of that macro reads the lists again. A row's menu
// copies the macro string or goes to a snippet that uses it.
class MacroListView : public QWidget
{
    Q_OBJECT

public:
    // After "Show in" selects a snippet, the list scrolls to it this much later.
    static int scrollDelayMs();
    static void setScrollDelayMs(int milliseconds);

    explicit MacroListView(QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    QTreeWidget *list() const { return m_list; }
    // The section of a kind (date, textField, options).
    QTreeWidgetItem *section(MacroType type) const;
    // The menu of the row showing `macroString`, or null.
    QMenu *rowMenu(const QString &macroString, QWidget *parent);

private:
    void reload();
    void showRows();
    void selectMacroBeingEdited();
    void chooseRow();
    static void showInSnippet(const QString &uuid);

    QLineEdit *m_search = nullptr;
    QTreeWidget *m_list = nullptr;
    QList<std::pair<MacroType, QList<LabeledMacro>>> m_lists;
    bool m_showing = false;
};
