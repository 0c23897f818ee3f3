/*
 * Holds the one shared pointer to the snippet the list should scroll to next, and signals when
 * setScrollToNextSelection changes it.
 */
#pragma once

#include "platform/SharedInstance.h"

#include <QObject>

class Snippet;

// Asks the main window's snippet list to scroll to a snippet.
class SnippetListModel : public QObject
{
    Q_OBJECT

public:
    static SnippetListModel &shared() { return SharedInstance<SnippetListModel>::get(); }
    static void resetForTesting() { SharedInstance<SnippetListModel>::reset(); }

    Snippet *scrollToNextSelection() const { return m_scrollToNextSelection; }
    void setScrollToNextSelection(Snippet *snippet);

Q_SIGNALS:
    void scrollToNextSelectionChanged();

private:
    friend class SharedInstance<SnippetListModel>;
    // Private, so only the befriended SharedInstance builds the instance that shared() answers.
    SnippetListModel() = default;

    Snippet *m_scrollToNextSelection = nullptr;
};
