#pragma once

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QTextEdit;

// "Find within snippet…": a small find window over the editor text view;
// Return finds the next match, Shift+Return the one before, both wrapping.
class FindWithinSnippetBar : public QDialog
{
    Q_OBJECT

public:
    explicit FindWithinSnippetBar(QTextEdit *textView, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_searchField; }
    // Selects the next (or previous) match in the text view; false when there is none.
    bool findNext(bool backwards = false);

private:
    QPointer<QTextEdit> m_textView;
    QLineEdit *m_searchField = nullptr;
};
