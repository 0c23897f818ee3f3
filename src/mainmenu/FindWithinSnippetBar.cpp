/*
 * Builds a small tool window with a search field and previous/next buttons over a QTextEdit held
 * by guarded pointer. The buttons and Return all lead into findNext, which searches from the
 * editor's own cursor and selection, so each match found becomes the starting point for the next
 * search.
 */
#include "mainmenu/FindWithinSnippetBar.h"

#include "widgets/ReadableIcon.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

FindWithinSnippetBar::FindWithinSnippetBar(QTextEdit *textView, QWidget *parent)
    : QDialog(parent, Qt::Tool)
    , m_textView(textView)
{
    setObjectName(QStringLiteral("findWithinSnippet"));
    setWindowTitle(tr("Find within snippet"));
    auto *layout = new QHBoxLayout(this);
    m_searchField = new QLineEdit(this);
    m_searchField->setPlaceholderText(tr("Find"));
    m_searchField->setClearButtonEnabled(true);
    auto *previous = new QPushButton(ReadableIcon::fromTheme(QStringLiteral("go-up")), QString(), this);
    previous->setToolTip(tr("Previous"));
    auto *next = new QPushButton(ReadableIcon::fromTheme(QStringLiteral("go-down")), QString(), this);
    next->setToolTip(tr("Next"));
    layout->addWidget(m_searchField, 1);
    layout->addWidget(previous);
    layout->addWidget(next);
    connect(previous, &QPushButton::clicked, this, [this] { findNext(true); });
    connect(next, &QPushButton::clicked, this, [this] { findNext(false); });
    // Return searches forward, but Shift is read from the modifiers held as Return arrives, so
    // Shift+Return searches backwards.
    connect(m_searchField, &QLineEdit::returnPressed, this,
            [this] { findNext(QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier)); });
}

bool FindWithinSnippetBar::findNext(bool backwards)
{
    const QString text = m_searchField->text();
    // m_textView is a QPointer, so a destroyed editor reads as null and the search returns false;
    // an empty field also finds nothing.
    if (!m_textView || text.isEmpty())
        return false;
    const QTextDocument::FindFlags flags = backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (m_textView->find(text, flags))
        return true;
    // Once more from the other end of the text.
    QTextCursor cursor = m_textView->textCursor();
    // When the first find fails, the cursor moves to the end (backwards) or start (forwards) and
    // one more find wraps around. If the text has no match at all, false is returned and the
    // cursor is left at that end.
    cursor.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
    m_textView->setTextCursor(cursor);
    return m_textView->find(text, flags);
}
