/*
 * Each setter stores a new value and emits its change signal only when assignIfChanged reports a
 * difference, so repeated equal calls stay silent.
 */
#include "shell/SheetsModel.h"

void SheetsModel::setCategoryBeingEdited(Category *category)
{
    if (assignIfChanged(m_categoryBeingEdited, category))
        Q_EMIT categoryBeingEditedChanged();
}

void SheetsModel::setSnippetBeingEdited(Snippet *snippet)
{
    if (assignIfChanged(m_snippetBeingEdited, snippet))
        Q_EMIT snippetBeingEditedChanged();
}

void SheetsModel::setCategoryBeingEditedIsNew(bool isNew)
{
    if (assignIfChanged(m_categoryBeingEditedIsNew, isNew))
        Q_EMIT categoryBeingEditedIsNewChanged();
}
