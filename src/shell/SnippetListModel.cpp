#include "shell/SnippetListModel.h"

void SnippetListModel::setScrollToNextSelection(HSSnippet *snippet)
{
    if (assignIfChanged(m_scrollToNextSelection, snippet))
        Q_EMIT scrollToNextSelectionChanged();
}
