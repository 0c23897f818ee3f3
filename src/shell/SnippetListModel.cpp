/*
 * Emits the change signal only when assignIfChanged reports a new value.
 */
#include "shell/SnippetListModel.h"

void SnippetListModel::setScrollToNextSelection(Snippet *snippet)
{
    if (assignIfChanged(m_scrollToNextSelection, snippet))
        Q_EMIT scrollToNextSelectionChanged();
}
