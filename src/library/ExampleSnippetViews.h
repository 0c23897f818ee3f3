#pragma once

#include "library/ExampleSnippet.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QToolButton;

// Whether an example's copy is in the collection (the trash counts).
bool isExampleInCollection(const ExampleSnippet &example);
// Copies the example into the collection, unless it is there already, and
// shows the copy under All Snippets, selected and in the editor. Its
// abbreviation is left out when another snippet uses it.
void addExampleToMySnippets(const ExampleSnippet &example);

// The content column of the Examples category: the category's tip and one
// row per example (its type, or a check mark once added; its title and
// abbreviation), selecting into the navigation model.
class ExampleSnippetsView : public QWidget
{
    Q_OBJECT

public:
    explicit ExampleSnippetsView(QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    // The row of an example (the tip, when shown, comes first).
    int rowOf(const ExampleSnippet &example) const;
    // Whether the row shows the added-already check mark.
    bool rowShowsAdded(int row) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applySelectionFromModel();
    // Each row as tall as its wrapped texts need at the list's width.
    void fitRowsToWidth();

    QListWidget *m_list = nullptr;
    bool m_applyingSelection = false;
};

// The detail of one example: its title, abbreviation and description, its
// text with macros as chips, and "Add to My Snippets" (or, once added, a
// note that it is part of the collection).
class ExampleSnippetDetailView : public QWidget
{
    Q_OBJECT

public:
    explicit ExampleSnippetDetailView(const ExampleSnippet &example, QWidget *parent = nullptr);

    const ExampleSnippet &example() const { return m_example; }
    // Null once the example is in the collection.
    QToolButton *addButton() const { return m_addButton; }
    // The note that the example is already added; null otherwise.
    QLabel *addedFooter() const { return m_addedFooter; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ExampleSnippet m_example;
    QToolButton *m_addButton = nullptr;
    QLabel *m_addedFooter = nullptr;
};
