#pragma once

#include "platform/SharedInstance.h"

#include <QObject>

class HSSnippet;

// Asks the main window's snippet list to scroll to a snippet.
class SnippetListModel : public QObject
{
    Q_OBJECT

public:
    static SnippetListModel &shared() { return SharedInstance<SnippetListModel>::get(); }
    static void resetForTesting() { SharedInstance<SnippetListModel>::reset(); }

    HSSnippet *scrollToNextSelection() const { return m_scrollToNextSelection; }
    void setScrollToNextSelection(HSSnippet *snippet);

Q_SIGNALS:
    void scrollToNextSelectionChanged();

private:
    friend class SharedInstance<SnippetListModel>;
    SnippetListModel() = default;

    HSSnippet *m_scrollToNextSelection = nullptr;
};
