/*
 * Builds the snippet menu's search row around a given field and supplies its touch strip, whose
 * single item holds the controller's filtered results as they are when the item is made.
 */
#include "shell/statusbar/HSMenuSearchView.h"

#include "shell/statusbar/HSSnippetScrubberBarItem.h"
#include "shell/statusbar/SnippetStatusBarMenuViewController.h"

#include <QHBoxLayout>
#include <QLineEdit>

HSMenuSearchView::HSMenuSearchView(QLineEdit *searchField, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    // Zero margins let the field fill the whole row.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(searchField);
}

TouchBar HSMenuSearchView::makeTouchBar()
{
    return {this, {QString::fromLatin1(snippetTouchBarItemIdentifierString)}};
}

std::unique_ptr<TouchBarItem> HSMenuSearchView::makeItem(const QString &)
{
    // The bar has one item, whatever it is asked for.
    if (!m_snippetStatusMenuController)
        return nullptr;
    auto item = std::make_unique<HSSnippetScrubberBarItem>(QString::fromLatin1(snippetTouchBarItemIdentifierString),
                                                           m_snippetStatusMenuController->allFilteredSnippets());
    // Touched titles go back to the same controller whose results the strip lists.
    item->setDelegate(m_snippetStatusMenuController);
    return item;
}
